// Uploads that never got through (network, size limits on the way) get an explanation of their own.
import { cachedMe } from "../core/account";
import { setAssistantRuntimeIssue } from "../core/assistant";
import { openModal } from "../core/auth";
import { tr } from "../core/i18n";
import { currentMode } from "../core/modes";
import { showNoticePrompt } from "../core/notice";
import { showStatusMessage } from "../core/status";
import { formatFileSize } from "./file-rules";
import { errorMessageOf } from "./answer-rules";

const UPLOAD_FAILURE_MARKS = [
  "Failed to fetch",
  "NetworkError when attempting to fetch resource",
  "Payload Too Large",
  "Request Entity Too Large",
  "HTTP 413",
];

export function isLikelyFileUploadNetworkError(err: unknown): boolean {
  const message = errorMessageOf(err);
  return message === "Load failed" || UPLOAD_FAILURE_MARKS.some((mark) => message.includes(mark));
}

export async function handleLikelyFileUploadNetworkError(err: unknown, file: File | null): Promise<boolean> {
  if (!isLikelyFileUploadNetworkError(err)) return false;
  setAssistantRuntimeIssue("network", { mode: currentMode || "file" });
  const size = file && file.size > 0 ? ` (${formatFileSize(file.size)})` : "";
  const note = tr("upload_size_note") + size;
  const choice = await showNoticePrompt(tr("upload_size_title"), note, cachedMe.authenticated ? "" : tr("btn_signup"));
  showStatusMessage(note, "error");
  if (choice === "action") openModal("signup");
  return true;
}
