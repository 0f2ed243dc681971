// The selected language: writing the dictionary into the page and switching languages.
import { syncAssistantHint } from "./assistant";
import { syncAuthUi } from "./auth";
import { $, $$ } from "./dom";
import { syncStartButton, updateStatusText } from "./status";
import { dictionaryText, type I18nKey, type LangCode } from "./texts";
import { clearSelectedFileCard, redrawSelectedFileCard, selectedFile } from "../workflows/file-card";
import { syncAiPanelVisibility } from "../workflows/ai-panel";
import { updateRecordHint } from "../recording/panel";
import { renderHistory } from "../workflows/history";
import { currentSummaryText, renderSummary } from "../workflows/result-view";

export let currentLang: LangCode = "ru";

/** The current language's text of a key, looked up at the moment it is shown. */
export function tr(key: I18nKey): string {
  return dictionaryText(currentLang, key);
}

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

export function setLang(code: LangCode): void {
  currentLang = code;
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
