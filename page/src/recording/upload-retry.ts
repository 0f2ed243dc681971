// What a failed chunk or stop request means for the session: a refusal no retry can change ends the
// sending (the data stays on this device); anything else is an outage, waited out with a growing
// pause, without limit while the recording runs and for a while after it stopped.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { tr } from "../core/i18n";
import type { I18nKey } from "../core/texts";
import { showStatusMessage } from "../core/status";
import { describeMeetingError, pushMeetingDiagnostic } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { moveUploadLink } from "./phase";
import { setMeetingUploadError } from "./session";
import { isMeetingSessionAlive } from "./session-life";
import { markMeetingSessionUnknown } from "./session-unknown";
import { waitMs } from "./session-api";
import { MEETING_RETRY_AFTER_STOP_MS, isPermanentRecordingStatus, meetingRetryWait, recordingErrorStatus } from "./session-rules";
import * as state from "./state";
import { showUploadingLine } from "./uploading-line";

export type RetryVerdict = "retry" | "refused" | "stalled" | "forgotten";

/** No deadline while the recording runs. */
let retryDeadline: number | null = null;

export function retryWithoutLimit(): void {
  retryDeadline = null;
}

/** From the stop, or from a user's "try again", the queue keeps trying by itself for a while. */
export function retryForAWhile(): void {
  retryDeadline = Date.now() + MEETING_RETRY_AFTER_STOP_MS;
  moveUploadLink("tryAgain");
}

function markConnectionLost(err: unknown): void {
  if (!moveUploadLink("failed")) return;
  pushMeetingDiagnostic("warn", "connection_lost", describeMeetingError(err));
  setAssistantRuntimeIssue("network", { mode: "record" });
  showStatusMessage(tr("record_connection_lost"), "error");
  syncMeetingUi();
}

export function markConnectionRestored(): void {
  if (!moveUploadLink("answered")) return;
  pushMeetingDiagnostic("info", "connection_restored", "the service answers again");
  showUploadingLine();
  syncMeetingUi();
}

/** Decides after the `failures`-th failed round in a row; for "retry" it has already waited. */
export async function judgeUploadFailure(
  err: unknown,
  failures: number,
  epoch: number,
  extra: Record<string, unknown>,
  refusalKey: I18nKey = "record_upload_refused",
): Promise<RetryVerdict> {
  if (!isMeetingSessionAlive(epoch)) return "forgotten";
  const status = recordingErrorStatus(err);
  if (status !== null && isPermanentRecordingStatus(status)) {
    moveUploadLink("refusedForGood");
    // A forgotten session: what this device still holds can go up as new files instead.
    const unknown = status === 404 && state.meetingUploadQueue.length > 0;
    if (unknown) markMeetingSessionUnknown();
    setMeetingUploadError(tr(unknown ? "record_session_unknown" : refusalKey), err, { ...extra, status });
    syncMeetingUi();
    return "refused";
  }
  markConnectionLost(err);
  if (retryDeadline !== null && Date.now() >= retryDeadline) {
    moveUploadLink("gaveUp");
    pushMeetingDiagnostic("warn", "upload_stalled", describeMeetingError(err), extra);
    showStatusMessage(tr("record_upload_stalled"), "error");
    syncMeetingUi();
    return "stalled";
  }
  await waitMs(meetingRetryWait(failures));
  return isMeetingSessionAlive(epoch) ? "retry" : "forgotten";
}
