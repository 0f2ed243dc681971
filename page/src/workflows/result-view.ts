// The result card: summary, laid-out transcript, media link, the sample block and the actions,
// with the AI panel, which shows only beside a transcript.
import { cachedMe } from "../core/account";
import { syncAiPanelPlacement } from "../core/ai-placement";
import { $, setShown } from "../core/dom";
import { createGeneration, type Stamp } from "../core/generation";
import { tr } from "../core/i18n";
import { formatTranscriptText } from "./transcript-rules";
import { isWebUrl } from "./answer-rules";

export let currentSummaryText = "";
export let currentTranscriptId: string | null = null;

/** Each result put on screen, and each clearing, begins a new turn of the result card. */
const resultTurns = createGeneration();

/** The result on screen: work asked for on it (a translation, a summary) writes only while it stays. */
export function currentResult(): Stamp {
  return resultTurns.current();
}

/** The result card is emptied or replaced: answers asked for on the former one are dropped. */
export function retireResult(): void {
  resultTurns.next();
}

export function setCurrentTranscriptId(id: unknown): void {
  currentTranscriptId = typeof id === "string" && id !== "" ? id : typeof id === "number" ? String(id) : null;
}

/** The transcript as translation and AI processing take it: the area's current value, trimmed. */
export function currentTranscriptText(): string {
  return ($<HTMLTextAreaElement>("#tsText")?.value ?? "").trim();
}

export function hasTranscript(): boolean {
  return currentTranscriptText() !== "";
}

export function renderSummary(summary: string | null | undefined): void {
  currentSummaryText = (summary ?? "").trim();
  const block = $("#tsSummary");
  if (block) block.textContent = currentSummaryText || tr("summary_empty");
  syncDemoResult();
  syncResultActions();
}

export function renderTranscript(text: string | null | undefined): void {
  const area = $<HTMLTextAreaElement>("#tsText");
  if (area) area.value = formatTranscriptText(text);
  syncDemoResult();
  syncResultActions();
}

export function renderMediaLink(url: string | null | undefined): void {
  const link = $<HTMLAnchorElement>("#tsMediaLink");
  if (!link) return;
  if (url && isWebUrl(url, location.href)) {
    link.href = url;
    link.target = "_blank";
    link.rel = "noopener noreferrer";
    setShown(link, true);
  } else {
    link.removeAttribute("href");
    setShown(link, false);
  }
}

export function syncResendButton(): void {
  const button = $<HTMLButtonElement>("#tsResendBtn");
  if (button) button.disabled = !(cachedMe.authenticated && currentTranscriptId);
}

export function syncDemoResult(): void {
  setShown($("#tsDemoResult"), !(hasTranscript() || currentSummaryText !== ""));
}

/** One AI request at a time: its button stays disabled while one runs. */
let aiProcessing = false;

export function setAiProcessing(running: boolean): void {
  aiProcessing = running;
  syncResultActions();
}

/** Places the AI panel, shows it only while there is a transcript, and refreshes its placeholder. */
export function syncAiPanelVisibility(): void {
  syncAiPanelPlacement();
  const panel = $("#tsAiPanel");
  if (!panel) return;
  panel.setAttribute("aria-hidden", hasTranscript() ? "false" : "true");
  $("#tsAiPrompt")?.setAttribute("placeholder", tr("ai_placeholder"));
}

export function syncResultActions(): void {
  const transcript = hasTranscript();
  const translation = ($<HTMLTextAreaElement>("#tsTranslatedText")?.value ?? "").trim() !== "";
  setShown($("#tsClearBtn"), transcript || currentSummaryText !== "");
  const copy = $<HTMLButtonElement>("#tsCopyBtn");
  if (copy) copy.disabled = !transcript;
  const translate = $<HTMLButtonElement>("#tsTranslateBtn");
  if (translate) {
    setShown(translate, transcript);
    translate.disabled = !transcript;
  }
  if (!transcript) $("#tsTranslatePanel")?.setAttribute("aria-hidden", "true");
  if (!translation) setShown($("#tsTranslatedWrap"), false);
  const aiProcess = $<HTMLButtonElement>("#tsAiProcessBtn");
  if (aiProcess) aiProcess.disabled = !transcript || aiProcessing;
  syncAiPanelVisibility();
}

/** Puts one finished result on screen: summary, media link, transcript, resend state. */
export function renderResult(result: { transcriptId: unknown; summary?: string; mediaUrl?: string; text?: string }): void {
  retireResult();
  setCurrentTranscriptId(result.transcriptId);
  renderSummary(result.summary ?? "");
  renderMediaLink(result.mediaUrl ?? "");
  renderTranscript(result.text ?? "");
  syncResendButton();
}
