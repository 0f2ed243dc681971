// Asks the service every 4 s for a summary that was still being written when the transcript came.
// The polling belongs to its transcript: once that result leaves the screen, or the polling is
// stopped, a late answer draws nothing.
import { cachedMe, currentSignIn } from "../core/account";
import { apiHistoryItem } from "../core/api";
import { allCurrent, createGeneration, type Stamp } from "../core/generation";
import { tr } from "../core/i18n";
import { showStatusMessage, withdrawStatusMessage } from "../core/status";
import { refreshHistory } from "./history";
import { currentResult, renderSummary } from "./result-view";

const SUMMARY_POLL_MS = 4000;

let summaryPollTimerId: ReturnType<typeof setInterval> | null = null;

/** Each start and each stop begins a new turn: polls of an earlier one are stale. */
const pollings = createGeneration();

/** The status message that promised the summary of the polling in force. */
let pendingLine: Stamp | null = null;

/** What one polling belongs to: its own turn and the result it was started for. */
export interface SummaryPollOwner {
  polling: Stamp;
  result: Stamp;
}

/** A polling that ends without its summary takes its promise off the status line. */
export function stopSummaryPolling(): void {
  pollings.next();
  if (summaryPollTimerId !== null) clearInterval(summaryPollTimerId);
  summaryPollTimerId = null;
  if (pendingLine) withdrawStatusMessage(pendingLine);
  pendingLine = null;
}

/** `promise`: the status message that says the summary is coming. */
export function startSummaryPolling(transcriptId: string | null, promise?: Stamp): void {
  stopSummaryPolling();
  if (!cachedMe.authenticated || !transcriptId) return;
  pendingLine = promise ?? null;
  const owner: SummaryPollOwner = { polling: pollings.current(), result: currentResult() };
  void pollTranscriptSummary(transcriptId, owner);
  summaryPollTimerId = setInterval(() => void pollTranscriptSummary(transcriptId, owner), SUMMARY_POLL_MS);
}

/** The result left the screen: a polling still running for it ends. */
function abandon(owner: SummaryPollOwner): void {
  if (owner.polling.isCurrent()) stopSummaryPolling();
}

export async function pollTranscriptSummary(
  transcriptId: string | null,
  owner: SummaryPollOwner = { polling: pollings.current(), result: currentResult() },
): Promise<void> {
  if (!cachedMe.authenticated || !transcriptId) return;
  const owned = allCurrent(owner.polling, owner.result);
  if (!owned.isCurrent()) return abandon(owner);
  let summary = "";
  try {
    const item = (await apiHistoryItem(transcriptId)) as { summary?: unknown } | null;
    summary = typeof item?.summary === "string" ? item.summary.trim() : "";
  } catch {
    return; // the next tick asks again
  }
  if (!owned.isCurrent()) return abandon(owner);
  if (!summary) return;
  pendingLine = null; // kept: the done message replaces it
  stopSummaryPolling();
  renderSummary(summary);
  const shown = allCurrent(owner.result, currentSignIn());
  await refreshHistory();
  if (shown.isCurrent()) showStatusMessage(tr("status_done"), "ok");
}
