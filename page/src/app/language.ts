// The language switch: writing the dictionary into the page and redrawing what shows its texts.
import { syncAssistantHint } from "../core/assistant";
import { syncAuthUi } from "../core/auth";
import { $, $$ } from "../core/dom";
import { currentLang, setCurrentLang, tr } from "../core/i18n";
import { loadDictionary } from "../core/dictionary-load";
import { showStatusMessage, syncStartButton } from "../core/status";
import { dictionaryText, hasDictionary, type LangCode } from "../core/texts";
import { updateRecordHint } from "../recording/record-hint";
import { clearSelectedFileCard, redrawSelectedFileCard, selectedFile } from "../workflows/file-card";
import { renderHistory } from "../workflows/history";
import { currentSummaryText, renderSummary, syncAiPanelVisibility } from "../workflows/result-view";
import { updateStatusText } from "./session";

export function applyI18n(): void {
  for (const element of $$("[data-i18n]")) {
    const text = dictionaryText(currentLang, element.dataset.i18n ?? "");
    if (text) element.textContent = text;
  }
  for (const element of $$("[data-i18n-label]")) {
    const text = dictionaryText(currentLang, element.dataset.i18nLabel ?? "");
    if (text) element.setAttribute("aria-label", text);
  }
  $("#tsAssistantClose")?.setAttribute("aria-label", tr("assistant_dismiss"));
  $("#tsAiPrompt")?.setAttribute("placeholder", tr("ai_placeholder"));
  syncStartButton();
}

// The last language chosen wins over one whose texts arrive later.
let languageChoice = 0;

/** Switches at once to a language whose texts are loaded, else once they have arrived. */
export function setLang(code: LangCode): void {
  languageChoice += 1;
  if (hasDictionary(code)) return showLanguage(code);
  const choice = languageChoice;
  loadDictionary(code).then(
    () => {
      if (choice === languageChoice) showLanguage(code);
    },
    () => {
      if (choice === languageChoice) showStatusMessage(tr("err_language_unavailable"), "error");
    },
  );
}

function showLanguage(code: LangCode): void {
  setCurrentLang(code);
  for (const button of $$(".ts__langbtn")) {
    button.setAttribute("aria-pressed", String(button.dataset.lang === code));
  }
  applyI18n();
  updateRecordHint();
  syncAuthUi();
  // applyI18n wrote the placeholder over the summary element.
  renderSummary(currentSummaryText);
  updateStatusText();
  renderHistory();
  syncAssistantHint();
  syncAiPanelVisibility();
  if (selectedFile()) redrawSelectedFileCard();
  else clearSelectedFileCard();
}
