// The stop: end the instance, send what the queue still holds, then close the session on the
// service. Closing is also what finishes a recording recovered from this device.
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { closeMeetingMixer, meetingMixerDrained } from "./audio-context";
import { isSafariBrowser } from "./browser";
import { drainMeetingQueue } from "./chunk-queue";
import { describeMeetingError, pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { cutMeetingPiece } from "./pieces";
import { finishedRecordingName } from "./recorder-rules";
import { meetingPhase, meetingStep } from "./phase";
import { markMeetingFinalizeReady, setMeetingUploadError } from "./session";
import { apiRecordingStop } from "./session-api";
import { currentMeetingEpoch, isMeetingSessionAlive, meetingSessionSignal } from "./session-life";
import * as state from "./state";
import { pauseMeetingRotationTimers } from "./timers";
import { judgeUploadFailure, markConnectionRestored, retryForAWhile } from "./upload-retry";

const stopTracks = (stream: MediaStream | null): void => stream?.getTracks().forEach((track) => track.stop());

function assumedType(): string {
  return isSafariBrowser() ? "audio/mp4" : "audio/webm";
}

/** The stop request, as patient as the chunks: true once the service confirmed it. */
async function sendStop(sessionId: string, epoch: number): Promise<boolean> {
  for (let failures = 1; ; failures += 1) {
    try {
      await apiRecordingStop(sessionId, meetingSessionSignal());
      if (!isMeetingSessionAlive(epoch)) return false;
      markConnectionRestored();
      return true;
    } catch (err) {
      const verdict = await judgeUploadFailure(err, failures, epoch, { stage: "apiRecordingStop" }, "err_record_stop_failed");
      if (verdict !== "retry") return false;
    }
  }
}

/** Sends the queued chunks, then the stop; true when the service confirmed the stop. */
async function sendRemainder(sessionId: string, epoch: number): Promise<boolean> {
  if ((await drainMeetingQueue()) !== "done" || !isMeetingSessionAlive(epoch)) return false;
  if (state.meetingUploadedChunks === 0) {
    setMeetingUploadError(tr("err_record_chunk_empty"), new Error("empty_chunk"), { stage: "apiRecordingStop" });
    return false;
  }
  if (!(await sendStop(sessionId, epoch))) return false;
  pushMeetingDiagnostic("info", "recording_stop_ok", "server session marked as stopped");
  return true;
}

/**
 * Closes the session: after a stop, or for a session without a recorder (recovered, or left by an
 * outage). True when it is ready for finalize. Failures are told by the queue (outage, refusal)
 * or here; the data stays on this device.
 */
export async function closeMeetingSession(): Promise<boolean> {
  const epoch = currentMeetingEpoch();
  const sessionId = state.meetingSessionId;
  if (!meetingStep("close", epoch)) return false;
  syncMeetingUi();
  let ready = false;
  try {
    ready = sessionId !== null && (await sendRemainder(sessionId, epoch));
  } finally {
    if (ready) markMeetingFinalizeReady(epoch);
    else if (meetingStep("closeFailed", epoch)) syncMeetingUi();
  }
  return ready;
}

async function closeAfterStop(): Promise<void> {
  const epoch = currentMeetingEpoch();
  retryForAWhile();
  try {
    await closeMeetingSession();
  } finally {
    if (isMeetingSessionAlive(epoch)) {
      state.setMeetingStopPromise(null);
      syncMeetingUi();
    }
  }
}

/** The last instance has stopped (its final piece is queued): end the capture and close the session. */
export function runFinalStopFlow(recorder: state.MeetingRecorder | null): void {
  pushMeetingDiagnostic("info", "recorder_stop", "final stop received");
  stopTracks(state.meetingStream);
  state.setMeetingStream(null);
  state.meetingSourceStreams.forEach(stopTracks);
  state.setMeetingSourceStreams([]);
  closeMeetingMixer();
  const type = recorder?.mimeType || state.meetingRecorderMimeType || assumedType();
  const name = $("#tsRecordName");
  if (name) name.textContent = finishedRecordingName(state.meetingRecordKind, type, new Date());
  state.setMeetingStartedAt(null);
  state.setMeetingStopPromise(closeAfterStop());
  syncMeetingUi();
}

/** No recorder can be made any more: the recording ends as after Stop, keeping everything so far. */
export function endRecordingAfterRecorderFailure(err: unknown): void {
  pushMeetingDiagnostic("error", "recorder_failed", describeMeetingError(err));
  showStatusMessage(tr("record_stopped_by_browser"), "error");
  if (!meetingStep("stop")) return;
  state.setMeetingRecorder(null);
  pauseMeetingRotationTimers();
  cutMeetingPiece(true);
  runFinalStopFlow(null);
}

function nextStopEvent(recorder: state.MeetingRecorder): Promise<void> {
  return new Promise((resolve) => recorder.addEventListener("stop", () => resolve(), { once: true }));
}

/** Stops the instance once the sound heard before Stop has reached it; settles with its stop event. */
async function stopOnceDrained(recorder: state.MeetingRecorder): Promise<void> {
  const stopped = nextStopEvent(recorder);
  // The sound heard just before Stop is still inside the mixer: the recorder takes it first.
  if (recorder.state === "recording") await meetingMixerDrained();
  // An instance that ended by itself meanwhile has its stop event on the way.
  if (recorder.state !== "inactive") recorder.stop();
  await stopped;
}

export async function stopMeetingRecording(): Promise<void> {
  const recorder = state.meetingRecorder;
  if (!recorder) {
    // The old instance of a rotation is ending: its stop event runs the final stop flow.
    if (meetingPhase === "rotating" && state.meetingStream) {
      pushMeetingDiagnostic("info", "stop_requested_during_rotation", "waiting for recorder rotation to complete");
      meetingStep("stop");
      pauseMeetingRotationTimers();
      syncMeetingUi();
    }
    return;
  }
  const epoch = currentMeetingEpoch();
  if (!meetingStep("stop", epoch)) return;
  try {
    pushMeetingDiagnostic("info", "stop_requested", "user requested stop");
    state.setMeetingRecorder(null);
    pauseMeetingRotationTimers();
    if (recorder.state === "inactive") {
      // An instance that ended by itself has delivered its stop event already.
      cutMeetingPiece(true);
      runFinalStopFlow(recorder);
    } else {
      syncMeetingUi();
      await stopOnceDrained(recorder);
    }
    await state.meetingStopPromise;
    pushMeetingDiagnostic("info", "stop_completed", "recording stop flow finished");
  } catch (err) {
    // The flow broke before its close could end the stop: the session stays, as after a failed close.
    if (meetingStep("closeFailed", epoch)) syncMeetingUi();
    throw err;
  }
}
