// Follows one background job every 4 s (the first poll at once) until it completes or fails.
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { trackTranscriptionError, trackTranscriptionSuccess } from "../peripheral/analytics";
import { apiJobStatus } from "./link-api";
import { addHistory, refreshHistory } from "./history";
import { renderResult } from "./result-view";
import { asText, errorMessageOf } from "./answer-rules";

const JOB_POLL_MS = 4000;

let activeBackgroundJobId: string | null = null;
let activeBackgroundJobMode: "file" | "link" | null = null;
let backgroundPollTimerId: ReturnType<typeof setInterval> | null = null;

/** The hand-off sets the run's mode before polling starts; it stays with that job. */
export function setActiveBackgroundJobMode(mode: "file" | "link" | null): void {
  activeBackgroundJobMode = mode;
}

function stopPollTimer(): void {
  if (backgroundPollTimerId !== null) clearInterval(backgroundPollTimerId);
  backgroundPollTimerId = null;
}

export function stopBackgroundPolling(): void {
  stopPollTimer();
  activeBackgroundJobId = null;
  activeBackgroundJobMode = null;
}

export function startBackgroundPolling(jobId: string): void {
  // The previous job is forgotten; the mode just set for this one stays.
  stopPollTimer();
  activeBackgroundJobId = jobId;
  backgroundPollTimerId = setInterval(() => void pollBackgroundJob(jobId), JOB_POLL_MS);
  void pollBackgroundJob(jobId);
}

function trackJobFailure(mode: string, message: string): void {
  trackTranscriptionError({ mode, background: true, errorType: "background_failed", errorMessage: message });
}

export async function pollBackgroundJob(jobId: string): Promise<void> {
  let job;
  try {
    job = await apiJobStatus(jobId);
  } catch (err) {
    // An overlapping poll of a job that is no longer followed changes nothing.
    if (activeBackgroundJobId !== jobId) return;
    trackJobFailure(activeBackgroundJobMode ?? "background", errorMessageOf(err));
    stopBackgroundPolling();
    showStatusMessage(`${tr("bg_status_failed")} ${errorMessageOf(err)}`, "error");
    return;
  }
  if (activeBackgroundJobId !== jobId) return;
  // Stopping forgets the mode, and the events still need it.
  const mode = activeBackgroundJobMode ?? "background";
  if (job?.status === "completed") {
    stopBackgroundPolling();
    const text = asText(job.text);
    const summary = asText(job.summary);
    const mediaUrl = asText(job.media_url);
    renderResult({ transcriptId: job.transcript_id ?? null, summary, mediaUrl, text });
    addHistory(text, summary, mediaUrl);
    await refreshHistory();
    trackTranscriptionSuccess({ mode, background: true, sendEmail: true, sendAudio: false, transcriptId: job.transcript_id });
    showStatusMessage(tr("bg_status_ready"), "ok");
  } else if (job?.status === "failed") {
    trackJobFailure(mode, asText(job.error));
    stopBackgroundPolling();
    showStatusMessage(`${tr("bg_status_failed")} ${asText(job.error)}`, "error");
  }
}
