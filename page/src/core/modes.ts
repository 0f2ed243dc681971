// The three input modes of the work form.
import { $, $$, setShown } from "./dom";
import { tr } from "./i18n";
import { MODE_VIEWS, isModeChangeRefused, type InputMode, type ModeView } from "./mode-rules";
import { showStatusMessage } from "./status";

export let currentMode: InputMode = "record";

// What lives above the core (the recording, the chosen file) answers through these two hooks.
let recordingPinsMode: () => boolean = () => false;
let modeChanged: (view: ModeView) => void = () => {};

/** While the test holds, leaving record mode is refused. */
export function pinRecordModeWhile(test: () => boolean): void {
  recordingPinsMode = test;
}

/** Runs after the mode's blocks are shown. */
export function onModeChanged(redraw: (view: ModeView) => void): void {
  modeChanged = redraw;
}

export function setMode(mode: InputMode): void {
  if (isModeChangeRefused(currentMode, mode, recordingPinsMode())) {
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
  modeChanged(view);
}
