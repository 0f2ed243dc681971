// The dialog that offers to run a file or link transcription in the background with e-mail.
import { cachedMe } from "../core/account";
import { closeDialog, isDialogOpen, openDialog } from "../core/dialog";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { currentMode } from "../core/modes";
import { backgroundPromptKeys } from "./result-rules";

export type BackgroundChoice = "primary" | "secondary";

let backgroundModalResolver: ((choice: BackgroundChoice) => void) | null = null;

export function backgroundPromptCopy(): { title: string; body: string; primary: string; secondary: string } {
  const keys = backgroundPromptKeys(cachedMe.authenticated, currentMode);
  return { title: tr(keys.title), body: tr(keys.body), primary: tr(keys.primary), secondary: tr(keys.secondary) };
}

/**
 * The card itself takes the focus, not a button: an Enter pressed twice on the form must not
 * answer the prompt that its first press opened.
 */
export function openBackgroundModal(): void {
  openDialog($("#tsBackgroundModal"), $("#tsBackgroundModal .ts__modal-card"));
}

export function closeBackgroundModal(): void {
  closeDialog($("#tsBackgroundModal"));
}

export function isBackgroundPromptOpen(): boolean {
  return isDialogOpen($("#tsBackgroundModal"));
}

export function showBackgroundPrompt(): Promise<BackgroundChoice> {
  // A prompt still open from an earlier run is answered "secondary" so that run is not left hanging.
  if (backgroundModalResolver) resolveBackgroundModal("secondary");
  const copy = backgroundPromptCopy();
  const texts: Array<[string, string]> = [
    ["#tsBackgroundTitle", copy.title],
    ["#tsBackgroundBody", copy.body],
    ["#tsBackgroundPrimary", copy.primary],
    ["#tsBackgroundSecondary", copy.secondary],
  ];
  for (const [selector, text] of texts) {
    const element = $(selector);
    if (element) element.textContent = text;
  }
  openBackgroundModal();
  return new Promise((resolve) => {
    backgroundModalResolver = resolve;
  });
}

export function resolveBackgroundModal(choice: BackgroundChoice): void {
  const resolve = backgroundModalResolver;
  backgroundModalResolver = null;
  closeBackgroundModal();
  resolve?.(choice);
}
