// The translation panel: the target language, the request and the translated text.
import { cachedMe } from "../core/account";
import { openModal } from "../core/auth";
import { $, setShown } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { showStatusMessage, withdrawStatusMessage } from "../core/status";
import type { I18nKey } from "../core/texts";
import { currentResult, currentTranscriptText, syncResultActions } from "./result-view";
import { apiTranslateText } from "./translation-api";
import { asText, errorLine } from "./answer-rules";

let currentTranslationText = "";
export let currentTranslationTarget = "";

/** Shows a translation; an empty text hides the block. The language is kept, not displayed. */
export function renderTranslation(text: string, targetLanguage: string): void {
  currentTranslationText = text.trim();
  currentTranslationTarget = targetLanguage;
  const wrap = $("#tsTranslatedWrap");
  const area = $<HTMLTextAreaElement>("#tsTranslatedText");
  if (!wrap || !area) return;
  area.value = currentTranslationText;
  setShown(wrap, currentTranslationText !== "");
  syncResultActions();
}

export function setTranslatePanelOpen(open: boolean): void {
  $("#tsTranslatePanel")?.setAttribute("aria-hidden", open ? "false" : "true");
}

/** Translation needs a signed-in user: otherwise asks for the sign-in and answers false. */
function signedInOrAsk(): boolean {
  if (cachedMe.authenticated) return true;
  showStatusMessage(tr("translate_auth_required"), "error");
  openModal("login");
  return false;
}

function refuse(key: I18nKey): void {
  showStatusMessage(tr(key), "error");
}

export function onTranslateToggle(): void {
  if (!currentTranscriptText()) return refuse("translate_need_text");
  if (!signedInOrAsk()) return;
  setTranslatePanelOpen($("#tsTranslatePanel")?.getAttribute("aria-hidden") !== "false");
}

export async function onTranslateApply(): Promise<void> {
  const transcript = currentTranscriptText();
  const target = ($<HTMLSelectElement>("#tsTranslateLang")?.value ?? "").trim().toLowerCase();
  if (!transcript) return refuse("translate_need_text");
  if (!target) return refuse("translate_select_language");
  if (!signedInOrAsk()) return;
  const apply = $<HTMLButtonElement>("#tsTranslateApplyBtn");
  if (apply) apply.disabled = true;
  // The translation belongs to this transcript: cleared or replaced meanwhile, its answer is dropped.
  const result = currentResult();
  const line = showStatusMessage(tr("translate_processing"), "info");
  try {
    const answer = await apiTranslateText(transcript, target);
    if (!result.isCurrent()) return withdrawStatusMessage(line);
    renderTranslation(asText(answer?.translated_text), asText(answer?.target_language) || target);
    $("#tsTranslatedText")?.scrollIntoView({ behavior: "smooth", block: "center" });
    showStatusMessage(tr("translate_done"), "ok");
  } catch (err) {
    console.error(err);
    if (!result.isCurrent()) return withdrawStatusMessage(line);
    showStatusMessage(errorLine(currentLang, err), "error");
  } finally {
    if (apply) apply.disabled = false;
  }
}
