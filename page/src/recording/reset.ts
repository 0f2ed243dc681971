// Returns the recorder and the session to rest; the recorder, its stream and the log stay.
import { $ } from "../core/dom";
import { persistMeetingDraftState } from "./draft";
import { pauseMeetingRotationTimers } from "./recorder";
import { setRecordingSessionAccess } from "./session";
import * as state from "./state";

export function resetMeetingRecording(): void {
  setRecordingSessionAccess(null, "");
  state.setMeetingReadyForFinalize(false);
  state.setMeetingChunkIndex(0);
  state.setMeetingUploadChain(Promise.resolve());
  state.replaceMeetingUploadError("");
  state.setMeetingStopPromise(null);
  state.setMeetingStarting(false);
  state.setMeetingStopping(false);
  state.setMeetingFinalizing(false);
  state.setMeetingPaused(false);
  state.setMeetingRotating(false);
  state.setMeetingUploadedChunks(0);
  state.setMeetingPendingChunks(0);
  state.setMeetingRecorderMimeType("");
  state.setMeetingRecordKind("audio");
  state.setMeetingEmptyChunkCount(0);
  state.setMeetingChunkTimesliceMs(0);
  state.setMeetingChunks([]);
  state.setMeetingStartedAt(null);
  const context = state.meetingAudioContext;
  state.setMeetingAudioContext(null);
  context?.close().catch(() => undefined);
  for (const stream of state.meetingSourceStreams) stream.getTracks().forEach((track) => track.stop());
  state.setMeetingSourceStreams([]);
  pauseMeetingRotationTimers();
  const chunkStatus = $("#tsChunkStatus");
  if (chunkStatus) {
    chunkStatus.style.display = "none";
    chunkStatus.textContent = "";
  }
  const name = $("#tsRecordName");
  if (name) name.textContent = "";
  persistMeetingDraftState();
}
