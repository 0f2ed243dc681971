// A session the service no longer knows (it answered 404): its pieces cannot join it any more, but
// each can still go up as a new file transcription. Both marks belong to the session in hand and
// lapse with it at a reset.
import { currentMeetingEpoch } from "./session-life";
import * as state from "./state";

let unknownEpoch = -1;
let sendingEpoch = -1;

export function markMeetingSessionUnknown(): void {
  unknownEpoch = currentMeetingEpoch();
}

export function meetingSessionUnknown(): boolean {
  return unknownEpoch === currentMeetingEpoch() && state.meetingSessionId !== null;
}

export function setMeetingPiecesSending(sending: boolean): void {
  sendingEpoch = sending ? currentMeetingEpoch() : -1;
}

/** The kept pieces are being sent as files: nothing else may take the session meanwhile. */
export function meetingPiecesSending(): boolean {
  return sendingEpoch === currentMeetingEpoch();
}
