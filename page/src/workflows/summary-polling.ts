// Asks the service every 4 s for a summary that was still being written when the transcript came.
import { cachedMe } from "../core/account";
import { apiHistoryItem } from "../core/api";
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { refreshHistory } from "./history";
import { renderSummary } from "./result-view";

const SUMMARY_POLL_MS = 4000;

export let summaryPollTimerId: ReturnType<typeof setInterval> | null = null;

export function stopSummaryPolling(): void {
  if (summaryPollTimerId !== null) clearInterval(summaryPollTimerId);
  summaryPollTimerId = null;
}

export function startSummaryPolling(transcriptId: string | null): void {
  stopSummaryPolling();
  if (!cachedMe.authenticated || !transcriptId) return;
  void pollTranscriptSummary(transcriptId);
  summaryPollTimerId = setInterval(() => void pollTranscriptSummary(transcriptId), SUMMARY_POLL_MS);
}

export async function pollTranscriptSummary(transcriptId: string | null): Promise<void> {
  if (!cachedMe.authenticated || !transcriptId) return;
  let summary = "";
  try {
    const item = (await apiHistoryItem(transcriptId)) as { summary?: unknown } | null;
    summary = typeof item?.summary === "string" ? item.summary.trim() : "";
  } catch {
    return; // the next tick asks again
  }
  if (!summary) return;
  stopSummaryPolling();
  renderSummary(summary);
  await refreshHistory();
  showStatusMessage(tr("status_done"), "ok");
}
