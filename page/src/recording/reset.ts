// Returns the recorder and the session to rest; the recorder, its stream and the log stay. The
// session's steps still under way are ended, and a recording this device alone holds stays there.
import { $ } from "../core/dom";
import { closeMeetingMixer } from "./audio-context";
import { clearMeetingQueue } from "./chunk-queue";
import { releaseMeetingDraft } from "./draft";
import { resetMeetingPhase } from "./phase";
import { resetMeetingPieces } from "./pieces";
import { pauseMeetingRotationTimers } from "./timers";
import { setRecordingSessionAccess } from "./session";
import { forgetMeetingSessionSteps } from "./session-life";
import * as state from "./state";
import { retryWithoutLimit } from "./upload-retry";

export function resetMeetingRecording(): void {
  releaseMeetingDraft();
  forgetMeetingSessionSteps();
  clearMeetingQueue();
  resetMeetingPieces();
  retryWithoutLimit();
  resetMeetingPhase();
  setRecordingSessionAccess(null, "");
  state.setMeetingChunkIndex(0);
  state.replaceMeetingUploadError("");
  state.setMeetingStopPromise(null);
  state.setMeetingBearerRefused(false);
  state.setMeetingSavedToDisk(false);
  state.setMeetingUploadedChunks(0);
  state.setMeetingPendingChunks(0);
  state.setMeetingRecorderMimeType("");
  state.setMeetingRecordKind("audio");
  state.setMeetingEmptyChunkCount(0);
  state.setMeetingChunkTimesliceMs(0);
  state.setMeetingStartedAt(null);
  closeMeetingMixer();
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
}
