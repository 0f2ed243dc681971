// Links the service could not fetch: a notice that steers the user to uploading the file.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { setMode } from "../core/modes";
import { showNoticePrompt } from "../core/notice";
import { showStatusMessage } from "../core/status";
import { errorMessageOf } from "./answer-rules";

const TIKTOK_REFUSAL = "TikTok link processing is temporarily unavailable";
const LINK_REFUSAL = "Could not process this link right now";

export function isLinkProcessingError(err: unknown): boolean {
  const message = errorMessageOf(err);
  return message.includes(TIKTOK_REFUSAL) || message.includes(LINK_REFUSAL);
}

export async function handleLinkProcessingError(err: unknown): Promise<boolean> {
  if (!isLinkProcessingError(err)) return false;
  setAssistantRuntimeIssue("link_failed", { mode: "link" });
  const tiktok = errorMessageOf(err).includes(TIKTOK_REFUSAL);
  const note = tr(tiktok ? "link_tiktok_note" : "link_error_note");
  const choice = await showNoticePrompt(tr(tiktok ? "link_tiktok_title" : "link_error_title"), note, tr("btn_upload_file"));
  showStatusMessage(note, "error");
  if (choice === "action") {
    setMode("file");
    $<HTMLInputElement>("#tsFile")?.click();
  }
  return true;
}
