// How a run ends: a result on screen with its status line, or a job handed to the poller. A run
// belongs to the account that started it and holds the progress bar it started.
import { cachedMe, claimAccount, currentSignIn, isAccountGone, type AccountClaim } from "../core/account";
import { clearAssistantRuntimeIssue } from "../core/assistant";
import { $ } from "../core/dom";
import type { Stamp } from "../core/generation";
import { tr } from "../core/i18n";
import { finishProgress, resetProgress } from "../core/progress";
import { showStatusMessage } from "../core/status";
import { trackTranscriptionSuccess } from "../peripheral/analytics";
import type { TranscriptionAnswer } from "./upload-api";
import { setActiveBackgroundJobMode, startBackgroundPolling } from "./background-jobs";
import { renderSelectedFileCard, selectedFileDurationSeconds } from "./file-card";
import { addHistory, refreshHistory } from "./history";
import { finishedRunStatus, type RunMode } from "./result-rules";
import { currentTranscriptId, renderResult } from "./result-view";
import { startSummaryPolling } from "./summary-polling";
import { asText } from "./answer-rules";

export interface RunOptions {
  mode: RunMode;
  sendEmail: boolean;
  sendAudio: boolean;
  /** Who started the run; the caller's moment when absent. */
  account?: AccountClaim;
  /** The run's hold on the progress bar. */
  bar?: Stamp;
}

/**
 * The finished-run steps; `progressFinished` when the caller has already filled the bar. A run of a
 * signed-in user that ends after that sign-in is gone writes nothing (the service keeps it in that
 * account's history); the answer is false then.
 */
export async function showFinishedRun(run: RunOptions, answer: TranscriptionAnswer, progressFinished = false): Promise<boolean> {
  const account = run.account ?? claimAccount();
  if (!progressFinished) await finishProgress(run.bar);
  if (isAccountGone(account)) return false;
  const text = asText(answer?.text);
  const summary = asText(answer?.summary);
  const mediaUrl = asText(answer?.media_url);
  renderResult({ transcriptId: answer?.transcript_id ?? null, summary, mediaUrl, text });
  addHistory(text, summary, mediaUrl, account.snapshot);
  const signIn = currentSignIn();
  await refreshHistory();
  trackTranscriptionSuccess({
    mode: run.mode,
    background: false,
    sendEmail: run.sendEmail,
    sendAudio: run.sendAudio,
    transcriptId: answer?.transcript_id,
  });
  // A sign-in or sign-out while the history was read has the last word on the status line.
  if (!signIn.isCurrent()) return true;
  clearAssistantRuntimeIssue();
  $("#tsText")?.scrollIntoView({ behavior: "smooth", block: "center" });
  const status = finishedRunStatus({
    mode: run.mode,
    summaryPending: answer?.summary_pending === true,
    summaryPollable: cachedMe.authenticated && currentTranscriptId !== null,
    emailError: asText(answer?.email_error),
    sendEmail: run.sendEmail,
    sendAudio: run.sendAudio,
  });
  const line = showStatusMessage(status.detail ? `${tr(status.key)} ${status.detail}` : tr(status.key), status.tone);
  if (status.pollSummary) startSummaryPolling(currentTranscriptId, line);
  return true;
}

export interface HandOff {
  mode: "file" | "link";
  account: AccountClaim;
  bar: Stamp;
  /** File runs: the run's own file, and the selection whose card the run may draw. */
  file?: File;
  card?: Stamp;
}

/**
 * The hand-off of a background run: the page follows the job while it stays open; not once the
 * sign-in that started it is gone (false then).
 */
export function handOffBackgroundRun(run: HandOff, answer: TranscriptionAnswer): boolean {
  resetProgress(run.bar);
  if (isAccountGone(run.account)) return false;
  setActiveBackgroundJobMode(run.mode);
  if (run.file && run.card?.isCurrent()) {
    renderSelectedFileCard({ file: run.file, duration: selectedFileDurationSeconds, state: "processing" });
  }
  // An answer without a job id polls an unknown job, whose first poll then reports the failure.
  startBackgroundPolling(String(answer?.job_id));
  showStatusMessage(tr("bg_status_started"), "ok");
  return true;
}
