// Follows one background job every 4 s (the first poll at once) until it completes or fails.
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { apiJobStatus } from "./api-link";
import { addHistory, refreshHistory } from "./history";
import { renderResult } from "./result-view";
import { asText, errorMessageOf } from "./values";

const JOB_POLL_MS = 4000;

export let activeBackgroundJobId: string | null = null;
export let activeBackgroundJobMode: "file" | "link" | null = null;
export let backgroundPollTimerId: ReturnType<typeof setInterval> | null = null;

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

export async function pollBackgroundJob(jobId: string): Promise<void> {
  let job;
  try {
    job = await apiJobStatus(jobId);
  } catch (err) {
    // An overlapping poll of a job that is no longer followed changes nothing.
    if (activeBackgroundJobId !== jobId) return;
    stopBackgroundPolling();
    showStatusMessage(`${tr("bg_status_failed")} ${errorMessageOf(err)}`, "error");
    return;
  }
  if (activeBackgroundJobId !== jobId) return;
  if (job?.status === "completed") {
    stopBackgroundPolling();
    const text = asText(job.text);
    const summary = asText(job.summary);
    const mediaUrl = asText(job.media_url);
    renderResult({ transcriptId: job.transcript_id ?? null, summary, mediaUrl, text });
    addHistory(text, summary, mediaUrl);
    await refreshHistory();
    showStatusMessage(tr("bg_status_ready"), "ok");
  } else if (job?.status === "failed") {
    stopBackgroundPolling();
    showStatusMessage(`${tr("bg_status_failed")} ${asText(job.error)}`, "error");
  }
}
