// The session's access and its two outcomes: ready for finalize, or failed.
import { setAssistantRuntimeIssue } from "../core/assistant";
import { tr } from "../core/i18n";
import { showStatusMessage } from "../core/status";
import { updateChunkStatus } from "./chunk-status";
import { makeDiagnosticMessage, pushMeetingDiagnostic } from "./diagnostics";
import { persistMeetingDraftState } from "./draft";
import { syncMeetingUi } from "./panel";
import { meetingStep } from "./phase";
import { describeMeetingError, uploadErrorIssue } from "./session-rules";
import { replaceMeetingUploadError, setMeetingSessionAccessToken, setMeetingSessionId } from "./state";
import { withdrawUploadingLine } from "./uploading-line";

export function setRecordingSessionAccess(sessionId: string | null | undefined, accessToken: string | null | undefined): void {
  setMeetingSessionId(sessionId || null);
  setMeetingSessionAccessToken(accessToken ?? "");
  persistMeetingDraftState();
}

/** The service confirmed the stop of the session that `epoch` belongs to. */
export function markMeetingFinalizeReady(epoch: number): void {
  if (!meetingStep("closed", epoch)) return;
  withdrawUploadingLine();
  persistMeetingDraftState();
  syncMeetingUi();
}

/** Records a failure that ends this session's recording or upload; a later call replaces it. */
export function setMeetingUploadError(baseMessage: string, err: unknown = null, extra: Record<string, unknown> | null = null): string {
  const detail = describeMeetingError(err);
  pushMeetingDiagnostic("error", "meeting_upload_error", detail, extra);
  const message = makeDiagnosticMessage(baseMessage || tr("record_chunk_error"), detail);
  replaceMeetingUploadError(message);
  const issue = uploadErrorIssue(detail);
  if (issue) setAssistantRuntimeIssue(issue, { mode: "record" });
  persistMeetingDraftState();
  updateChunkStatus();
  // The status line still says the fragments are being saved; the session is lost, so say that.
  showStatusMessage(message, "error");
  return message;
}
