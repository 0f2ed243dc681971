// How a run ends: a result on screen with its status line, or a job handed to the poller.
import { clearAssistantRuntimeIssue } from "../core/assistant";
import { $ } from "../core/dom";
import { tr } from "../core/i18n";
import { finishProgress, resetProgress } from "../core/progress";
import { showStatusMessage } from "../core/status";
import { trackTranscriptionSuccess } from "../peripheral/analytics";
import type { TranscriptionAnswer } from "./api-upload";
import { setActiveBackgroundJobMode, startBackgroundPolling } from "./background-jobs";
import { renderSelectedFileCard, selectedFile, selectedFileDurationSeconds } from "./file-card";
import { addHistory, refreshHistory } from "./history";
import { finishedRunStatus, type RunMode } from "./result-status";
import { currentTranscriptId, renderResult } from "./result-view";
import { startSummaryPolling } from "./summary-polling";
import { asText } from "./values";

export interface RunOptions {
  mode: RunMode;
  sendEmail: boolean;
  sendAudio: boolean;
}

/** The finished-run steps; `progressFinished` when the caller has already filled the bar. */
export async function showFinishedRun(run: RunOptions, answer: TranscriptionAnswer, progressFinished = false): Promise<void> {
  if (!progressFinished) await finishProgress();
  const text = asText(answer?.text);
  const summary = asText(answer?.summary);
  const mediaUrl = asText(answer?.media_url);
  renderResult({ transcriptId: answer?.transcript_id ?? null, summary, mediaUrl, text });
  addHistory(text, summary, mediaUrl);
  await refreshHistory();
  trackTranscriptionSuccess({
    mode: run.mode,
    background: false,
    sendEmail: run.sendEmail,
    sendAudio: run.sendAudio,
    transcriptId: answer?.transcript_id,
  });
  clearAssistantRuntimeIssue();
  $("#tsText")?.scrollIntoView({ behavior: "smooth", block: "center" });
  const status = finishedRunStatus({
    mode: run.mode,
    summaryPending: answer?.summary_pending === true,
    emailError: asText(answer?.email_error),
    sendEmail: run.sendEmail,
    sendAudio: run.sendAudio,
  });
  if (status.pollSummary) startSummaryPolling(currentTranscriptId);
  showStatusMessage(status.detail ? `${tr(status.key)} ${status.detail}` : tr(status.key), status.tone);
}

/** The hand-off of a background run: the page follows the job while it stays open. */
export function handOffBackgroundRun(mode: "file" | "link", answer: TranscriptionAnswer): void {
  setActiveBackgroundJobMode(mode);
  resetProgress();
  if (mode === "file") {
    renderSelectedFileCard({ file: selectedFile(), duration: selectedFileDurationSeconds, state: "processing" });
  }
  // An answer without a job id polls an unknown job, whose first poll then reports the failure.
  startBackgroundPolling(String(answer?.job_id));
  showStatusMessage(tr("bg_status_started"), "ok");
}
