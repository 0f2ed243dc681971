// The AI panel: ready-made prompts, the processing request and its answer.
import { $, $$, setShown } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { showStatusMessage, withdrawStatusMessage } from "../core/status";
import { dictionaryText, inlineText } from "../core/texts";
import { apiAiProcessText } from "./ai-api";
import { copyAreaText } from "./copy-text";
import { currentResult, currentSummaryText, currentTranscriptText, setAiProcessing } from "./result-view";
import { asText, errorLine } from "./answer-rules";

let currentAiAnswer = "";

export function renderAiAnswer(answer: string): void {
  currentAiAnswer = answer.trim();
  const area = $<HTMLTextAreaElement>("#tsAiAnswer");
  if (area) area.value = currentAiAnswer;
  $("#tsAiOutput")?.setAttribute("aria-hidden", currentAiAnswer ? "false" : "true");
  setShown($("#tsAiCopyBtn"), currentAiAnswer !== "");
}

/**
 * Part of clearing the result: no answer, no prompt. A request still running keeps the button
 * disabled until it ends, so two never run at once.
 */
export function resetAiPanel(): void {
  renderAiAnswer("");
  const prompt = $<HTMLTextAreaElement>("#tsAiPrompt");
  if (prompt) prompt.value = "";
}

function onAiChip(chip: HTMLElement): void {
  const prompt = dictionaryText(currentLang, chip.dataset.aiPromptKey ?? "");
  const area = $<HTMLTextAreaElement>("#tsAiPrompt");
  if (!area) return;
  area.value = prompt;
  area.focus();
  area.setSelectionRange(prompt.length, prompt.length);
}

async function onAiProcess(): Promise<void> {
  const transcript = currentTranscriptText();
  if (!transcript) {
    showStatusMessage(tr("translate_need_text"), "error");
    return;
  }
  const prompt = ($<HTMLTextAreaElement>("#tsAiPrompt")?.value ?? "").trim();
  if (!prompt) {
    showStatusMessage(tr("ai_empty_prompt"), "error");
    return;
  }
  setAiProcessing(true);
  // The answer belongs to this transcript: cleared or replaced meanwhile, it is dropped.
  const result = currentResult();
  const line = showStatusMessage(tr("ai_processing"), "info");
  try {
    const answer = await apiAiProcessText(transcript, prompt, currentSummaryText);
    if (!result.isCurrent()) return withdrawStatusMessage(line);
    renderAiAnswer(asText(answer?.answer));
    $("#tsAiAnswer")?.scrollIntoView({ behavior: "smooth", block: "center" });
    showStatusMessage(inlineText(currentLang, { ru: "Готово ✅", en: "Done ✅" }), "ok");
  } catch (err) {
    console.error(err);
    if (!result.isCurrent()) return withdrawStatusMessage(line);
    showStatusMessage(errorLine(currentLang, err), "error");
  } finally {
    setAiProcessing(false);
  }
}

async function onAiCopy(): Promise<void> {
  const area = $<HTMLTextAreaElement>("#tsAiAnswer");
  if (!area?.value) return;
  await copyAreaText(area);
}

/** Each control that the page lacks is simply not wired. */
export function attachAiPanelHandlers(): void {
  for (const chip of $$(".ts__ai-chip")) chip.addEventListener("click", () => onAiChip(chip));
  $("#tsAiProcessBtn")?.addEventListener("click", () => void onAiProcess());
  $("#tsAiCopyBtn")?.addEventListener("click", () => void onAiCopy());
}
