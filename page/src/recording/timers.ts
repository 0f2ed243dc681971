// The recording's two timers: the panel's refresh once a second, and the rotation that swaps
// recorder instances so that every chunk is a file of its own.
import { shouldUseSingleUploadRecording } from "./browser";
import { syncMeetingUi } from "./panel";
import * as state from "./state";

const PANEL_TICK_MS = 1000;

export function pauseMeetingRotationTimers(): void {
  if (state.meetingTimerId !== null) clearInterval(state.meetingTimerId);
  if (state.meetingChunkTimerId !== null) clearInterval(state.meetingChunkTimerId);
  state.setMeetingTimerId(null);
  state.setMeetingChunkTimerId(null);
}

/** Starts whichever of the two timers is not running; `rotate` swaps the recorder instances. */
export function startMeetingTimers(rotate: () => void): void {
  const period = state.meetingChunkTimesliceMs;
  if (!shouldUseSingleUploadRecording() && state.meetingChunkTimerId === null && period > 0) {
    state.setMeetingChunkTimerId(setInterval(rotate, period));
  }
  if (state.meetingTimerId === null) state.setMeetingTimerId(setInterval(syncMeetingUi, PANEL_TICK_MS));
}
