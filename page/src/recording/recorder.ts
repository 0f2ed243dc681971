// Recorder instances: each one records from its start to its stop into one complete file; the
// rotation timer swaps instances so that every chunk plays by itself.
import { showStatusMessage } from "../core/status";
import { tr } from "../core/i18n";
import { shouldUseSingleUploadRecording } from "./browser";
import { updateChunkStatus, enqueueMeetingChunkUpload } from "./chunk-queue";
import { describeMeetingError, makeDiagnosticMessage, pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { setMeetingUploadError } from "./session";
import * as state from "./state";
import { runFinalStopFlow, stopMeetingRecording } from "./stop";

const PANEL_TICK_MS = 1000;

/**
 * Set while the answer to our own flush is due. Chromium answers a flush with an empty piece
 * when the encoder has produced nothing yet (a video instance in its first seconds); that piece
 * is no sign of a broken capture, and a recording that really stays empty still fails at the stop.
 */
let flushAnswerDue = false;

/** Delivers the data recorded so far (before a pause or the stop); errors are ignored. */
export function flushMeetingRecorder(recorder: MediaRecorder): void {
  try {
    recorder.requestData();
    flushAnswerDue = true;
  } catch {
    // The stop or the next piece still delivers everything recorded.
  }
}

export function pauseMeetingRotationTimers(): void {
  if (state.meetingTimerId !== null) clearInterval(state.meetingTimerId);
  if (state.meetingChunkTimerId !== null) clearInterval(state.meetingChunkTimerId);
  state.setMeetingTimerId(null);
  state.setMeetingChunkTimerId(null);
}

/** Starts whichever of the two timers is not running. */
export function startMeetingTimers(): void {
  const period = state.meetingChunkTimesliceMs;
  if (!shouldUseSingleUploadRecording() && state.meetingChunkTimerId === null && period > 0) {
    state.setMeetingChunkTimerId(setInterval(rotateMeetingRecorder, period));
  }
  if (state.meetingTimerId === null) state.setMeetingTimerId(setInterval(syncMeetingUi, PANEL_TICK_MS));
}

export function startMeetingRecorderInstance(): void {
  const stream = state.meetingStream;
  if (!stream || state.meetingStopping) return;
  const mimeType = state.meetingRecorderMimeType;
  let recorder: MediaRecorder;
  try {
    recorder = mimeType ? new MediaRecorder(stream, { mimeType }) : new MediaRecorder(stream);
  } catch (err) {
    pushMeetingDiagnostic("error", "media_recorder_init_failed", describeMeetingError(err), { mimeType });
    throw err;
  }
  attachMeetingRecorderHandlers(recorder);
  state.setMeetingRecorder(recorder);
  pushMeetingDiagnostic("info", "media_recorder_start", `mime=${mimeType || recorder.mimeType || "default"}`);
  // No timeslice: chunks come only from rotation, so each one is a file of its own.
  recorder.start();
  state.setMeetingPaused(false);
  showStatusMessage("");
  syncMeetingUi();
}

function onData(event: BlobEvent): void {
  const answersFlush = flushAnswerDue;
  flushAnswerDue = false;
  const data = event.data;
  const size = data?.size ?? 0;
  const type = data?.type || "unknown";
  if (size > 0) {
    state.setMeetingEmptyChunkCount(0);
    state.meetingChunks.push(data);
    pushMeetingDiagnostic("info", "recorder_dataavailable", `size=${size} type=${type}`);
    if (shouldUseSingleUploadRecording()) {
      updateChunkStatus();
      return;
    }
    enqueueMeetingChunkUpload(data).catch((err: unknown) => {
      console.error(err);
      if (state.meetingRecorder) void stopMeetingRecording();
      syncMeetingUi();
    });
    syncMeetingUi();
    return;
  }
  state.setMeetingEmptyChunkCount(state.meetingEmptyChunkCount + 1);
  pushMeetingDiagnostic("warn", "empty_chunk", `size=${size} type=${type} count=${state.meetingEmptyChunkCount}`);
  if (!shouldUseSingleUploadRecording() && !answersFlush) {
    state.replaceMeetingUploadError(makeDiagnosticMessage(tr("err_record_chunk_empty"), `size=${size} type=${type}`));
  }
  updateChunkStatus();
}

function onStop(event: Event): void {
  if (state.meetingStopping) {
    runFinalStopFlow(event.target as MediaRecorder);
    return;
  }
  if (!state.meetingRotating) return;
  state.setMeetingRotating(false);
  pushMeetingDiagnostic("info", "recorder_rotate", "rotating recorder instance");
  startMeetingRecorderInstance();
}

export function attachMeetingRecorderHandlers(recorder: MediaRecorder): void {
  recorder.addEventListener("dataavailable", onData);
  recorder.addEventListener("error", (event) => {
    const error = (event as Event & { error?: unknown }).error ?? event;
    setMeetingUploadError(tr("record_chunk_error"), error, { stage: "media_recorder" });
    syncMeetingUi();
  });
  recorder.addEventListener("pause", () => {
    state.setMeetingPaused(true);
    pauseMeetingRotationTimers();
    pushMeetingDiagnostic("info", "recorder_paused", "recording paused");
    syncMeetingUi();
  });
  recorder.addEventListener("resume", () => {
    state.setMeetingPaused(false);
    pushMeetingDiagnostic("info", "recorder_resumed", "recording resumed");
    startMeetingTimers();
    syncMeetingUi();
  });
  recorder.addEventListener("stop", onStop);
}

export function rotateMeetingRecorder(): void {
  const recorder = state.meetingRecorder;
  if (!recorder || state.meetingStopping || state.meetingRotating || state.meetingPaused) return;
  state.setMeetingRotating(true);
  state.setMeetingRecorder(null);
  if (recorder.state !== "inactive") recorder.stop();
  syncMeetingUi();
}
