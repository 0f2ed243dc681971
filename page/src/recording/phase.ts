// The recording's phase and the state of its link to the service, changed only through the steps
// below. A step from the wrong phase is refused and logged; a step of a forgotten session (an
// older epoch) is refused without a word, as everything of that session is.
import { pushMeetingDiagnostic } from "./diagnostics";
import { nextMeetingPhase, nextUploadLink, type MeetingPhase, type MeetingStep, type UploadLink, type UploadLinkEvent } from "./phase-rules";
import { currentMeetingEpoch, isMeetingSessionAlive } from "./session-life";

export let meetingPhase: MeetingPhase = "idle";
export let meetingLink: UploadLink = "online";

/** Takes `step` if it may follow the current phase; `epoch` is the one the calling flow began under. */
export function meetingStep(step: MeetingStep, epoch = currentMeetingEpoch()): boolean {
  if (!isMeetingSessionAlive(epoch)) return false;
  const next = nextMeetingPhase(meetingPhase, step);
  if (next === null) {
    pushMeetingDiagnostic("warn", "recording_step_refused", `${step} while ${meetingPhase}`);
    return false;
  }
  meetingPhase = next;
  return true;
}

/** True when the link changed; an event that changes nothing (a second failure, say) is no fault. */
export function moveUploadLink(event: UploadLinkEvent): boolean {
  const next = nextUploadLink(meetingLink, event);
  if (next === null) return false;
  meetingLink = next;
  return true;
}

/** A reset: whatever ran belongs to a forgotten session now. */
export function resetMeetingPhase(): void {
  meetingPhase = "idle";
  meetingLink = "online";
}

/** A recorder instance runs, is paused, or is being replaced. */
export function meetingRecordingRuns(): boolean {
  return meetingPhase === "recording" || meetingPhase === "paused" || meetingPhase === "rotating";
}

/** A recording that starts, runs, is paused or rotates keeps the form in record mode. */
export function meetingPinsRecordMode(): boolean {
  return meetingPhase === "starting" || meetingRecordingRuns();
}

/** From the Start click until the session is finished, abandoned or reset. */
export function meetingUnderWay(): boolean {
  return meetingPhase !== "idle" && meetingPhase !== "ready";
}

/** The service holds the whole recording (also while its finalize runs). */
export function meetingReadyForFinalize(): boolean {
  return meetingPhase === "ready" || meetingPhase === "finalizing";
}

export function meetingConnectionLost(): boolean {
  return meetingLink === "lost" || meetingLink === "stalled";
}
