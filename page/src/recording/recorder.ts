// Recorder instances: each one records from its start to its stop into one complete file,
// handing its data over in slices that are kept on this device at once; the rotation timer swaps
// instances so that every chunk plays by itself. Only the MediaRecorder interface is used, so any
// recorder object that offers it can stand in.
import { showStatusMessage } from "../core/status";
import { tr } from "../core/i18n";
import { meetingMixerDrained } from "./audio-context";
import { shouldUseSingleUploadRecording } from "./browser";
import { describeMeetingError, makeDiagnosticMessage, pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { meetingConnectionLost, meetingPhase, meetingStep } from "./phase";
import { MEETING_SLICE_MS, cutMeetingPiece, cutMeetingPieceAtPause, keepMeetingSlice, meetingRecorderPaused } from "./pieces";
import { createMeetingRecorder } from "./recorder-choice";
import { currentMeetingEpoch } from "./session-life";
import * as state from "./state";
import { endRecordingAfterRecorderFailure, runFinalStopFlow } from "./stop";
import { pauseMeetingRotationTimers, startMeetingTimers } from "./timers";

// The latest Pause click; a Resume or a later Pause withdraws a pause that has not been taken yet.
let pauseRequest = 0;

/** Delivers the data recorded so far (before a pause), which then ends the piece; errors are ignored. */
export function flushMeetingRecorder(recorder: state.MeetingRecorder): void {
  try {
    recorder.requestData();
    cutMeetingPieceAtPause();
  } catch {
    // The next slice or the stop still delivers everything recorded.
  }
}

/**
 * Starts an instance over the recording's stream; false when none may run (no stream, or the
 * recording has moved on: a stop, or a reset since `epoch`). Throws when it cannot be made.
 */
export function startMeetingRecorderInstance(epoch = currentMeetingEpoch()): boolean {
  const stream = state.meetingStream;
  if (!stream) return false;
  const mimeType = state.meetingRecorderMimeType;
  let recorder: state.MeetingRecorder;
  try {
    recorder = createMeetingRecorder(stream, mimeType);
  } catch (err) {
    pushMeetingDiagnostic("error", "media_recorder_init_failed", describeMeetingError(err), { mimeType });
    throw err;
  }
  const paused = meetingPhase === "paused";
  if (!meetingStep("record", epoch)) return false;
  attachMeetingRecorderHandlers(recorder);
  // Slices are kept on this device as they come; chunks are still cut only at rotations, pauses
  // and the stop, each joining its slices into the file the instance wrote.
  recorder.start(MEETING_SLICE_MS);
  state.setMeetingRecorder(recorder);
  // The one replacing an instance that ended during a pause is paused too, as the screen says.
  if (paused) pauseInstance(recorder);
  pushMeetingDiagnostic("info", "media_recorder_start", `mime=${mimeType || recorder.mimeType || "default"}`);
  if (!meetingConnectionLost()) showStatusMessage("");
  syncMeetingUi();
  return true;
}

function onData(event: BlobEvent): void {
  const data = event.data;
  const size = data?.size ?? 0;
  if (size === 0) {
    // A slice may be empty (an encoder still without output); only an instance that delivers
    // nothing at all is a broken capture, and the stop reports that.
    state.setMeetingEmptyChunkCount(state.meetingEmptyChunkCount + 1);
    pushMeetingDiagnostic("warn", "empty_chunk", `size=${size} type=${data?.type || "unknown"} count=${state.meetingEmptyChunkCount}`);
  } else {
    state.setMeetingEmptyChunkCount(0);
  }
  keepMeetingSlice(data ?? new Blob([]));
}

/** Starts the next instance over the same stream; a recorder that cannot be made ends the recording. */
function continueWithNewInstance(): void {
  try {
    startMeetingRecorderInstance();
  } catch (err) {
    endRecordingAfterRecorderFailure(err);
  }
}

function onStop(event: Event): void {
  const recorder = event.target as unknown as state.MeetingRecorder;
  if (meetingPhase === "stopping") {
    cutMeetingPiece(true);
    runFinalStopFlow(recorder);
    return;
  }
  if (meetingPhase === "rotating") {
    cutMeetingPiece(true);
    pushMeetingDiagnostic("info", "recorder_rotate", "rotating recorder instance");
    continueWithNewInstance();
    return;
  }
  if (recorder === state.meetingRecorder) onInstanceEndedByItself();
}

/** The browser ended the instance (after an error, say): its data is kept, and a new one goes on. */
function onInstanceEndedByItself(): void {
  cutMeetingPiece(true);
  state.setMeetingRecorder(null);
  const live = state.meetingStream?.getTracks().some((track) => track.readyState === "live") ?? false;
  pushMeetingDiagnostic("warn", "recorder_ended", live ? "recorder ended by itself; starting a new instance" : "recorder ended with its stream");
  if (live) continueWithNewInstance();
  else endRecordingAfterRecorderFailure(new Error("stream_ended"));
}

export function attachMeetingRecorderHandlers(recorder: state.MeetingRecorder): void {
  recorder.addEventListener("dataavailable", onData as EventListener);
  recorder.addEventListener("error", (event) => {
    // The data so far is kept and the instance is replaced when it ends: the recording is not lost.
    const error = (event as Event & { error?: unknown }).error ?? event;
    const detail = describeMeetingError(error);
    pushMeetingDiagnostic("error", "media_recorder_error", detail, { stage: "media_recorder" });
    showStatusMessage(makeDiagnosticMessage(tr("record_chunk_error"), detail), "error");
    syncMeetingUi();
  });
  // The clicks have taken the steps already: the recorder only confirms them.
  recorder.addEventListener("pause", () => {
    meetingRecorderPaused();
    pushMeetingDiagnostic("info", "recorder_paused", "recording paused");
    syncMeetingUi();
  });
  recorder.addEventListener("resume", () => {
    pushMeetingDiagnostic("info", "recorder_resumed", "recording resumed");
    syncMeetingUi();
  });
  recorder.addEventListener("stop", onStop);
}

export function rotateMeetingRecorder(): void {
  const recorder = state.meetingRecorder;
  // Only a running instance rotates: not a paused one, nor during a stop or another rotation.
  if (!recorder || meetingPhase !== "recording") return;
  if (recorder.state === "inactive") {
    // Its stop event has passed unseen: no stop event will end this rotation.
    onInstanceEndedByItself();
    syncMeetingUi();
    return;
  }
  meetingStep("rotate");
  state.setMeetingRecorder(null);
  recorder.stop();
  syncMeetingUi();
}

function reportPauseFailure(err: unknown): void {
  console.error(err);
  showStatusMessage(makeDiagnosticMessage(tr("record_chunk_error"), describeMeetingError(err)), "error");
}

/** Pauses the instance; one that refuses records on, and the screen shows that again. */
function pauseInstance(recorder: state.MeetingRecorder): void {
  try {
    recorder.pause();
  } catch (err) {
    reportPauseFailure(err);
    if (recorder.state === "recording" && meetingStep("resume")) startMeetingTimers(rotateMeetingRecorder);
    syncMeetingUi();
  }
}

/**
 * Pause: the screen shows it at once, while the instance pauses only once the sound heard until
 * the click has reached it (MediaRecorder drops what the mixer still holds when it pauses). Except
 * on Safari the data so far is flushed just before, so that it is uploaded at once.
 */
export function pauseMeetingRecording(): void {
  if (!meetingStep("pause")) return;
  pauseMeetingRotationTimers();
  syncMeetingUi();
  pauseRequest += 1;
  const request = pauseRequest;
  void meetingMixerDrained().then(() => {
    // Withdrawn by a Resume, a Stop or a reset meanwhile; an instance that replaced this one started paused.
    const recorder = state.meetingRecorder;
    if (request !== pauseRequest || meetingPhase !== "paused" || recorder?.state !== "recording") return;
    if (!shouldUseSingleUploadRecording()) flushMeetingRecorder(recorder);
    pauseInstance(recorder);
  });
}

/** Resume: of the paused instance, or of one whose pause has not been taken yet and simply records on. */
export function resumeMeetingRecording(): void {
  const recorder = state.meetingRecorder;
  if (!recorder || meetingPhase !== "paused") return;
  pauseRequest += 1;
  try {
    if (recorder.state === "paused") recorder.resume();
    else pushMeetingDiagnostic("info", "recorder_pause_withdrawn", "resumed before the pause was taken");
  } catch (err) {
    reportPauseFailure(err);
    syncMeetingUi();
    return;
  }
  if (meetingStep("resume")) startMeetingTimers(rotateMeetingRecorder);
  syncMeetingUi();
}
