// The stop: flush the data so far, stop the instance, then close the session on the service.
import { showStatusMessage } from "../core/status";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { isSafariBrowser, shouldUseSingleUploadRecording } from "./browser";
import { currentMeetingFilename, updateChunkStatus } from "./chunk-queue";
import { pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { flushMeetingRecorder, pauseMeetingRotationTimers } from "./recorder";
import { finishedRecordingName } from "./recorder-rules";
import { markMeetingFinalizeReady, setMeetingUploadError } from "./session";
import { apiRecordingStop, apiRecordingUploadChunk, waitMs } from "./session-api";
import * as state from "./state";

/** Lets the remainder of the last instance arrive and join the upload chain first. */
const FINAL_STOP_WAIT_MS = 400;

/** False when the stop came during a rotation: then no stop call waits to clear the flag. */
let stopAwaited = false;

const stopTracks = (stream: MediaStream | null): void => stream?.getTracks().forEach((track) => track.stop());

function assumedType(): string {
  return isSafariBrowser() ? "audio/mp4" : "audio/webm";
}

async function uploadWholeRecording(sessionId: string, type: string): Promise<void> {
  const chunks = state.meetingChunks;
  if (chunks.length === 0) throw new Error("empty_chunk");
  const blob = chunks.length === 1 ? chunks[0] : new Blob(chunks, { type: type || "application/octet-stream" });
  const filename = currentMeetingFilename(0, blob.type || type);
  pushMeetingDiagnostic("info", "single_upload_queued", `size=${blob.size} type=${blob.type || type || "unknown"}`, { filename });
  showStatusMessage(tr("record_uploading"), "info");
  await apiRecordingUploadChunk(sessionId, 0, blob, filename);
  state.setMeetingUploadedChunks(1);
  state.setMeetingPendingChunks(0);
  updateChunkStatus();
}

async function closeSession(type: string): Promise<void> {
  await waitMs(FINAL_STOP_WAIT_MS);
  try {
    const sessionId = state.meetingSessionId;
    // Sign-out resets while the stop runs: the forgotten session gets no further request.
    if (!sessionId) return;
    if (shouldUseSingleUploadRecording()) await uploadWholeRecording(sessionId, type);
    else await state.meetingUploadChain;
    if (state.meetingUploadedChunks === 0 && state.meetingPendingChunks === 0 && state.meetingChunks.length === 0) {
      throw new Error("empty_chunk");
    }
    await apiRecordingStop(sessionId);
    pushMeetingDiagnostic("info", "recording_stop_ok", "server session marked as stopped");
    markMeetingFinalizeReady();
  } catch (err) {
    console.error(err);
    const empty = err instanceof Error && err.message === "empty_chunk";
    setMeetingUploadError(tr(empty ? "err_record_chunk_empty" : "err_record_stop_failed"), err, { stage: "apiRecordingStop" });
    syncMeetingUi();
  } finally {
    state.meetingChunks.length = 0;
    state.setMeetingStopPromise(null);
    if (!stopAwaited) state.setMeetingStopping(false);
    syncMeetingUi();
  }
}

/** The stop event of an instance while a final stop is in progress. */
export function runFinalStopFlow(recorder: MediaRecorder | null): void {
  state.setMeetingRotating(false);
  pushMeetingDiagnostic("info", "recorder_stop", "final stop received");
  stopTracks(state.meetingStream);
  state.setMeetingStream(null);
  state.meetingSourceStreams.forEach(stopTracks);
  state.setMeetingSourceStreams([]);
  const type = recorder?.mimeType || state.meetingRecorderMimeType || assumedType();
  const name = $("#tsRecordName");
  if (name) name.textContent = finishedRecordingName(state.meetingRecordKind, type, new Date());
  state.setMeetingStartedAt(null);
  state.setMeetingStopPromise(closeSession(type));
  syncMeetingUi();
}

function nextStopEvent(recorder: MediaRecorder): Promise<void> {
  return new Promise((resolve) => recorder.addEventListener("stop", () => resolve(), { once: true }));
}

export async function stopMeetingRecording(): Promise<void> {
  const recorder = state.meetingRecorder;
  if (!recorder) {
    if (state.meetingRotating && state.meetingStream) {
      pushMeetingDiagnostic("info", "stop_requested_during_rotation", "waiting for recorder rotation to complete");
      stopAwaited = false;
      state.setMeetingStopping(true);
      pauseMeetingRotationTimers();
      syncMeetingUi();
    }
    return;
  }
  try {
    stopAwaited = true;
    state.setMeetingStopping(true);
    state.setMeetingPaused(false);
    pushMeetingDiagnostic("info", "stop_requested", "user requested stop");
    state.setMeetingRecorder(null);
    pauseMeetingRotationTimers();
    const inactive = recorder.state === "inactive";
    // An instance that ended by itself has delivered its stop event already.
    const stopped = inactive ? Promise.resolve(runFinalStopFlow(recorder)) : nextStopEvent(recorder);
    if (!inactive) {
      if (!isSafariBrowser() && typeof recorder.requestData === "function") {
        pushMeetingDiagnostic("info", "recorder_request_data_before_stop", "safari=false");
        flushMeetingRecorder(recorder);
      }
      recorder.stop();
    }
    syncMeetingUi();
    await stopped;
    await state.meetingStopPromise;
    pushMeetingDiagnostic("info", "stop_completed", "recording stop flow finished");
  } finally {
    state.setMeetingStopping(false);
    syncMeetingUi();
  }
}
