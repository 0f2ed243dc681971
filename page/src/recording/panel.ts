// The recorder panel's view: its hint, and the refresh that derives every control and the
// status text from the recorder and the session.
import { $, setShown } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { currentMode } from "../core/modes";
import type { I18nKey } from "../core/texts";
import { inDesktopApp } from "../core/desktop-host";
import {
  isSafariBrowser,
  isYandexBrowser,
  supportsMeetingRecording,
  videoUnavailableInApp,
} from "./browser";
import { updateChunkStatus } from "./chunk-queue";
import { formatMeetingElapsed, recordStatusRow, requestingAccessText } from "./recorder-rules";
import { meetingPiecesSending, meetingSessionUnknown } from "./session-unknown";
import * as state from "./state";

function recordHintKey(): I18nKey {
  if (inDesktopApp()) return "record_hint_app";
  return isSafariBrowser() ? "record_hint_safari" : isYandexBrowser() ? "record_hint_yandex" : "record_hint";
}

/** Where the app cannot capture the screen, the video choice says so and cannot be taken. */
function syncVideoChoice(): void {
  const unavailable = videoUnavailableInApp();
  const video = $<HTMLInputElement>('input[name="tsRecordKind"][value="video"]');
  if (video) {
    video.disabled = unavailable;
    if (unavailable && video.checked) $<HTMLInputElement>('input[name="tsRecordKind"][value="audio"]')?.click();
  }
  const note = $("#tsRecordVideoUnavailable");
  if (note) note.hidden = !unavailable;
}

export function updateRecordHint(): void {
  const hint = $("#tsRecordHint");
  if (hint) hint.textContent = tr(recordHintKey());
  syncVideoChoice();
}

function statusText(recording: boolean, paused: boolean): string {
  const row = recordStatusRow({
    supported: supportsMeetingRecording(),
    starting: state.meetingStarting,
    recording,
    paused,
    stopping: state.meetingStopping,
    closing: state.meetingClosing,
    connectionLost: state.meetingConnectionLost,
    stalled: state.meetingUploadStalled,
    finalizing: state.meetingFinalizing,
    uploadError: state.meetingUploadError,
    sessionOpen: state.meetingSessionId !== null,
    ready: state.meetingReadyForFinalize,
  });
  if (row.kind === "requesting") return requestingAccessText(currentLang);
  if (row.kind === "error") return row.text;
  const text = tr(row.key);
  if (!row.withElapsed || state.meetingStartedAt === null) return text;
  return `${text} ${formatMeetingElapsed(Date.now() - state.meetingStartedAt)}`;
}

function setDisabled(selector: string, disabled: boolean): void {
  const button = $<HTMLButtonElement>(selector);
  if (button) button.disabled = disabled;
}

/** The submit can finish the session: it is ready, or nothing is under way and retries may go on. */
function sessionFinishable(): boolean {
  if (state.meetingReadyForFinalize) return true;
  return state.meetingSessionId !== null && !state.meetingClosing && !state.meetingStopping && !state.meetingUploadRefused;
}

export function syncMeetingUi(): void {
  const recorder = state.meetingRecorder;
  const recording = recorder !== null || state.meetingRotating;
  const paused = recorder?.state === "paused";
  const busy = state.meetingUnderWay() || meetingPiecesSending();

  const dot = $("#tsRecordDot");
  if (dot) dot.hidden = !recording;
  updateChunkStatus();

  const start = $<HTMLButtonElement>("#tsRecordStart");
  if (start) {
    start.disabled = busy;
    start.dataset.state = state.meetingStarting ? "starting" : recording ? "recording" : "idle";
  }
  setDisabled("#tsRecordPause", !recorder || state.meetingStopping || state.meetingRotating);
  const pause = $("#tsRecordPause");
  if (pause) pause.textContent = tr(paused ? "btn_record_resume" : "btn_record_pause");
  setDisabled("#tsRecordStop", !recording || state.meetingStopping);
  const kept = !recording && !state.meetingStarting && state.meetingUploadQueue.length > 0;
  setShown($("#tsRecordSave"), kept);
  setShown($("#tsRecordSendFiles"), kept && meetingSessionUnknown());
  setDisabled("#tsRecordSendFiles", meetingPiecesSending());

  const recordBlocks = currentMode === "record" && (!sessionFinishable() || state.meetingUploadError !== "" || recording);
  setDisabled("#tsStartBtn", state.meetingFinalizing || state.meetingStopping || recordBlocks);

  const status = $("#tsRecordStatus");
  if (status) status.textContent = statusText(recording, paused);
}
