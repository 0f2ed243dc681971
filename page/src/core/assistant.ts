// The guidance card: one dismissible hint chosen from the current situation.
import { cachedMe } from "./account";
import { chooseHint, isIssueAlive, type Hint, type HintAction, type RuntimeIssue } from "./assistant-rules";
import { openModal } from "./auth";
import { $ } from "./dom";
import { tr } from "./i18n";
import { currentMode } from "./modes";

export type { Hint, RuntimeIssue };
export { runtimeIssueHint } from "./assistant-rules";

let assistantRuntimeIssue: RuntimeIssue | null = null;
let assistantHintKey = "";
let assistantHintAction: HintAction = "";

const DISMISSED_PREFIX = "ts_hint_dismissed_";

export function setAssistantRuntimeIssue(code: string, extra: Record<string, unknown> = {}): void {
  if (!code) return;
  assistantRuntimeIssue = { ...extra, code, ts: Date.now() };
  syncAssistantHint();
}

export function clearAssistantRuntimeIssue(code?: string): void {
  if (!assistantRuntimeIssue) return;
  if (code && assistantRuntimeIssue.code !== code) return;
  assistantRuntimeIssue = null;
  syncAssistantHint();
}

function isChecked(selector: string): boolean {
  return $<HTMLInputElement>(selector)?.checked === true;
}

export function computeAssistantHint(): Hint | null {
  if (assistantRuntimeIssue && !isIssueAlive(assistantRuntimeIssue, Date.now())) assistantRuntimeIssue = null;
  return chooseHint(
    {
      issue: assistantRuntimeIssue,
      deliveryChosen: isChecked("#tsSendEmail") || isChecked("#tsSendAudio"),
      authenticated: cachedMe.authenticated,
      mode: currentMode,
    },
    tr,
  );
}

export function syncAssistantHint(): void {
  const hint = computeAssistantHint();
  if (hint) showAssistantHint(hint);
  else hideAssistantHint();
}

export function showAssistantHint(hint: Hint): void {
  // A dismissed hint keeps the card hidden rather than letting a lower rule through.
  if (!hint.key || isAssistantDismissed(hint.key)) {
    hideAssistantHint();
    return;
  }
  const card = $("#tsAssistantCard");
  if (!card) return;
  assistantHintKey = hint.key;
  assistantHintAction = hint.action;
  card.dataset.tone = hint.tone;
  const title = $("#tsAssistantTitle");
  const body = $("#tsAssistantBody");
  if (title) title.textContent = hint.title;
  if (body) body.textContent = hint.body;
  const action = $("#tsAssistantAction");
  if (action) {
    action.textContent = hint.action ? tr(hint.action === "login" ? "assistant_action_login" : "assistant_action_ok") : "";
    action.style.display = hint.action ? "" : "none";
  }
  card.style.display = "block";
}

export function hideAssistantHint(): void {
  assistantHintKey = "";
  assistantHintAction = "";
  const card = $("#tsAssistantCard");
  if (card) card.style.display = "none";
}

export function dismissAssistantHint(key: string): void {
  if (!key) return;
  try {
    sessionStorage.setItem(DISMISSED_PREFIX + key, "1");
  } catch {
    // Without session storage the dismissal is simply forgotten.
  }
}

export function isAssistantDismissed(key: string): boolean {
  try {
    return sessionStorage.getItem(DISMISSED_PREFIX + key) === "1";
  } catch {
    return false;
  }
}

export function onAssistantClose(): void {
  dismissAssistantHint(assistantHintKey);
  hideAssistantHint();
}

export function onAssistantAction(): void {
  const action = assistantHintAction;
  onAssistantClose();
  if (action === "login") openModal("login");
}
