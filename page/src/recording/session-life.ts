// Every step of a session (a chunk, the stop, a wait between attempts) belongs to that session: a
// reset ends its requests, and a step that finds the session forgotten writes nothing.
import * as state from "./state";

let controller = new AbortController();

/** Ends the requests of the session in hand; they then fail as aborted. */
export function forgetMeetingSessionSteps(): void {
  controller.abort();
  controller = new AbortController();
  state.nextMeetingSessionEpoch();
}

export function meetingSessionSignal(): AbortSignal {
  return controller.signal;
}

export function isMeetingSessionAlive(epoch: number): boolean {
  return epoch === state.meetingSessionEpoch;
}
