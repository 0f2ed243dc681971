// The recorder panel's buttons: start (after the Safari notice), pause and resume, stop, save,
// send as files.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { tr } from "../core/i18n";
import { showNoticePrompt } from "../core/notice";
import { showStatusMessage } from "../core/status";
import { isSafariBrowser, shouldUseSingleUploadRecording } from "./browser";
import { describeMeetingError, makeDiagnosticMessage } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { flushMeetingRecorder } from "./recorder";
import { saveMeetingRecordingToDisk } from "./save-to-disk";
import { sendMeetingPiecesAsFiles } from "./send-as-files";
import { meetingPiecesSending } from "./session-unknown";
import * as state from "./state";
import { startMeetingRecording } from "./start";
import { stopMeetingRecording } from "./stop";

/** On Safari the user learns first that only the microphone is recorded; false drops the start. */
export async function precheckRecordingBeforeStart(): Promise<boolean> {
  if (!isSafariBrowser()) return true;
  setAssistantRuntimeIssue("safari_mic_only", { mode: "record" });
  return (await showNoticePrompt(tr("mode_record"), tr("err_record_safari_hint"))) === "ok";
}

export async function onRecordStart(): Promise<void> {
  if (state.meetingUnderWay() || meetingPiecesSending()) return;
  state.setMeetingStarting(true);
  syncMeetingUi();
  try {
    if (await precheckRecordingBeforeStart()) await startMeetingRecording();
  } finally {
    if (!state.meetingRecorder && !state.meetingRotating) {
      state.setMeetingStarting(false);
      syncMeetingUi();
    }
  }
}

export function onRecordPause(): void {
  const recorder = state.meetingRecorder;
  if (!recorder || state.meetingStopping || state.meetingRotating) return;
  try {
    if (recorder.state === "paused") {
      recorder.resume();
    } else {
      if (!shouldUseSingleUploadRecording()) flushMeetingRecorder(recorder);
      recorder.pause();
    }
  } catch (err) {
    console.error(err);
    showStatusMessage(makeDiagnosticMessage(tr("record_chunk_error"), describeMeetingError(err)), "error");
  }
  syncMeetingUi();
}

export function onRecordStop(): void {
  void stopMeetingRecording();
}

export function onRecordSave(): void {
  saveMeetingRecordingToDisk();
}

export function onRecordSendFiles(): void {
  void sendMeetingPiecesAsFiles();
}
