// Where a meeting recording stands, and which step may follow which: a step missing from the table
// for the phase in hand is refused, so a late or doubled step cannot put the recording into a
// state no flow expects (a second start over a stop, a finalize over a close, and so on).

export type MeetingPhase =
  | "idle"
  /** From the Start click until the first recorder instance runs. */
  | "starting"
  | "recording"
  | "paused"
  /** The old instance is ending; the next one starts when it has delivered its file. */
  | "rotating"
  /** From Stop until the session is closed on the service (or the close has failed). */
  | "stopping"
  /** A session without a recorder (recovered, or left by an outage) is being sent and closed. */
  | "closing"
  /** The service holds the whole recording; it waits for the user's submit. */
  | "ready"
  | "finalizing";

export type MeetingStep =
  | "start"
  | "abandonStart"
  /** An instance runs: the first one, the next after a rotation, or one replacing an ended one. */
  | "record"
  | "pause"
  | "resume"
  | "rotate"
  | "stop"
  | "close"
  | "closed"
  | "closeFailed"
  | "recovered"
  | "finalize"
  | "finalizeFailed";

const STEPS: Record<MeetingStep, Partial<Record<MeetingPhase, MeetingPhase>>> = {
  start: { idle: "starting", ready: "starting" },
  abandonStart: { starting: "idle" },
  // An instance that replaces one ended during a pause starts paused.
  record: { starting: "recording", rotating: "recording", recording: "recording", paused: "paused" },
  pause: { recording: "paused" },
  resume: { paused: "recording" },
  rotate: { recording: "rotating" },
  stop: { recording: "stopping", paused: "stopping", rotating: "stopping" },
  // The close after a stop is part of that stop.
  close: { idle: "closing", stopping: "stopping" },
  closed: { closing: "ready", stopping: "ready" },
  closeFailed: { closing: "idle", stopping: "idle" },
  recovered: { idle: "ready" },
  finalize: { ready: "finalizing" },
  finalizeFailed: { finalizing: "ready" },
};

/** The phase after `step`, or null when the step cannot follow `from`. */
export function nextMeetingPhase(from: MeetingPhase, step: MeetingStep): MeetingPhase | null {
  return STEPS[step][from] ?? null;
}

/** How the session's requests fare; independent of the phase, since a recording goes on through an outage. */
export type UploadLink =
  | "online"
  /** Requests fail; the queue keeps its chunks and tries again. */
  | "lost"
  /** Retries after the stop have ended; the user may try again. */
  | "stalled"
  /** The service refused for good: nothing more is sent, the rest stays on this device. */
  | "refused";

export type UploadLinkEvent = "failed" | "answered" | "gaveUp" | "tryAgain" | "refusedForGood";

const LINK_EVENTS: Record<UploadLinkEvent, Partial<Record<UploadLink, UploadLink>>> = {
  failed: { online: "lost" },
  answered: { lost: "online", stalled: "online" },
  gaveUp: { lost: "stalled" },
  tryAgain: { stalled: "lost" },
  refusedForGood: { online: "refused", lost: "refused", stalled: "refused" },
};

/** The link after `event`, or null when the event changes nothing. */
export function nextUploadLink(from: UploadLink, event: UploadLinkEvent): UploadLink | null {
  return LINK_EVENTS[event][from] ?? null;
}
