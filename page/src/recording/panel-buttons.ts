// The recorder panel's buttons: start (after the Safari notice), pause and resume, stop, save,
// send as files.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { tr } from "../core/i18n";
import { showNoticePrompt } from "../core/notice";
import { isSafariBrowser } from "./browser";
import { syncMeetingUi } from "./panel";
import { meetingPhase, meetingStep } from "./phase";
import { pauseMeetingRecording, resumeMeetingRecording } from "./recorder";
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
  // Refused while a recording starts, runs, stops, closes or is finalized, or its pieces go up as files.
  if (meetingPiecesSending() || !meetingStep("start")) return;
  syncMeetingUi();
  try {
    if (await precheckRecordingBeforeStart()) await startMeetingRecording();
  } finally {
    // No recorder came of it (declined, unsupported, no source): the start is over.
    if (meetingPhase === "starting") meetingStep("abandonStart");
    syncMeetingUi();
  }
}

export function onRecordPause(): void {
  // A recorder in hand runs or is paused: a stop or a rotation has let go of it.
  if (!state.meetingRecorder) return;
  if (meetingPhase === "paused") resumeMeetingRecording();
  else pauseMeetingRecording();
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
