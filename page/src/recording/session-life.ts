// Every step of a session (a chunk, the stop, a wait between attempts) belongs to that session: a
// reset ends its requests, and a step that finds the session forgotten writes nothing.
let controller = new AbortController();
/** Grows at every reset: a step that began under an older value belongs to a forgotten session. */
let epoch = 0;

/** Ends the requests of the session in hand; they then fail as aborted. */
export function forgetMeetingSessionSteps(): void {
  controller.abort();
  controller = new AbortController();
  epoch += 1;
}

export function meetingSessionSignal(): AbortSignal {
  return controller.signal;
}

export function currentMeetingEpoch(): number {
  return epoch;
}

export function isMeetingSessionAlive(stepEpoch: number): boolean {
  return stepEpoch === epoch;
}
