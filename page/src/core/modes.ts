// The three input modes of the work form.
import { syncMeetingUi } from "../recording/panel";
import { meetingRecorder, meetingRotating, meetingStarting } from "../recording/state";
import { syncAssistantHint } from "./assistant";
import { $, $$, setShown } from "./dom";
import { tr } from "./i18n";
import { MODE_VIEWS, isModeChangeRefused, type InputMode } from "./mode-rules";
import { showStatusMessage } from "./status";
import { clearSelectedFileCard, redrawSelectedFileCard } from "../workflows/file-card";

export let currentMode: InputMode = "record";

export function setMode(mode: InputMode): void {
  if (isModeChangeRefused(currentMode, mode, meetingStarting || meetingRecorder !== null || meetingRotating)) {
    showStatusMessage(tr("record_stop_first"), "error");
    return;
  }
  currentMode = mode;
  for (const button of $$(".ts__toggleBtn")) {
    const active = button.dataset.mode === mode;
    button.classList.toggle("ts__btn--primary", active);
    button.classList.toggle("ts__btn--ghost", !active);
    button.setAttribute("aria-pressed", String(active));
  }
  const view = MODE_VIEWS[mode];
  setShown($("#tsLinkWrap"), view.link);
  setShown($("#tsDrop"), view.drop);
  setShown($("#tsRecordWrap"), view.record);
  setShown($("#tsFname"), view.fileName);
  const fileInput = $<HTMLInputElement>("#tsFile");
  if (view.dropsFile) {
    if (fileInput) fileInput.value = "";
    clearSelectedFileCard();
  } else {
    redrawSelectedFileCard();
  }
  syncMeetingUi();
  syncAssistantHint();
}
