// The result card's actions: clear, copy, e-mail again.
import { cachedMe } from "../core/account";
import { apiHistorySendEmail } from "../core/api";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { resetAiPanel } from "./ai-panel";
import { copyAreaText } from "./copy-text";
import { clearSelectedFileCard, emptyFileInput } from "./file-card";
import {
  currentTranscriptId,
  renderMediaLink,
  renderSummary,
  retireResult,
  setCurrentTranscriptId,
  syncResendButton,
} from "./result-view";
import { stopSummaryPolling } from "./summary-polling";
import { renderTranslation, setTranslatePanelOpen } from "./translation";

/** Empties the result; a background job that is still followed shows its result later. */
export function clearTranscriptResult(): void {
  stopSummaryPolling();
  retireResult();
  setCurrentTranscriptId(null);
  const area = $<HTMLTextAreaElement>("#tsText");
  if (area) area.value = "";
  renderTranslation("", "");
  resetAiPanel();
  setTranslatePanelOpen(false);
  renderMediaLink("");
  // Draws the placeholder and brings the sample block and the actions in line.
  renderSummary("");
  syncResendButton();
}

export function onClearResult(): void {
  clearTranscriptResult();
  const link = $<HTMLInputElement>("#tsLink");
  if (link) link.value = "";
  emptyFileInput();
  clearSelectedFileCard();
}

export function onCopyTranscript(): Promise<void> {
  return copyAreaText($<HTMLTextAreaElement>("#tsText"));
}

function isTicked(selector: string): boolean {
  return $<HTMLInputElement>(selector)?.checked === true;
}

export async function onResendEmail(): Promise<void> {
  const sendEmail = isTicked("#tsSendEmail");
  const sendAudio = isTicked("#tsSendAudio");
  if (!sendEmail && !sendAudio) {
    showStatusMessage(tr("status_resend_choose"), "error");
    return;
  }
  if (!cachedMe.authenticated || !currentTranscriptId) {
    showStatusMessage(tr("status_resend_requires_saved"), "error");
    return;
  }
  showStatusMessage(tr("record_processing"), "info");
  try {
    const answer = await apiHistorySendEmail(currentTranscriptId, sendEmail, sendAudio);
    const warning = typeof answer?.warning === "string" ? answer.warning : "";
    if (warning) showStatusMessage(`${tr("status_email_partial")} ${warning}`, "error");
    else showStatusMessage(tr("status_email_sent"), "ok");
  } catch (err) {
    console.error(err);
    showStatusMessage(`${tr("status_email_failed")} ${err instanceof Error ? err.message : String(err)}`, "error");
  }
}
