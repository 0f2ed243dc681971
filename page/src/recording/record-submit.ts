// The form submitted in record mode: finalize the recorded session and show its transcription.
import { claimAccount } from "../core/account";
import { tr } from "../core/i18n";
import { reportFrontendError } from "../core/monitoring";
import { resetProgress, startProgress } from "../core/progress";
import { ensureDeliveryAuth } from "../core/sign-in";
import { showStatusMessage } from "../core/status";
import { trackTranscriptionAttempt, trackTranscriptionError } from "../peripheral/analytics";
import { showFinishedRun } from "../workflows/finished-run";
import { errorMessageOf } from "../workflows/answer-rules";
import { currentBrowserFamily } from "./browser";
import { describeMeetingError, makeDiagnosticMessage, pushMeetingDiagnostic, recentMeetingDiagnostics } from "./diagnostics";
import { syncMeetingUi } from "./panel";
import { meetingPhase, meetingReadyForFinalize, meetingRecordingRuns, meetingStep } from "./phase";
import { resetMeetingRecording } from "./reset";
import { apiRecordingFinalize } from "./session-api";
import * as state from "./state";
import { currentMeetingEpoch, isMeetingSessionAlive } from "./session-life";
import { closeMeetingSession } from "./stop";
import { retryForAWhile } from "./upload-retry";

export async function submitMeetingRecording(sendEmail: boolean, sendAudio: boolean): Promise<void> {
  if (!(await ensureDeliveryAuth(sendEmail, sendAudio))) return;
  if (meetingRecordingRuns()) {
    showStatusMessage(tr("record_stop_first"), "error");
    return;
  }
  const sessionId = state.meetingSessionId;
  // Nothing to submit yet while a start, a stop or a close runs.
  if (!sessionId || meetingPhase === "starting" || meetingPhase === "stopping" || meetingPhase === "closing") {
    showStatusMessage(tr("record_need_blob"), "error");
    return;
  }
  if (state.meetingUploadError) {
    showStatusMessage(state.meetingUploadError, "error");
    return;
  }
  // A session not yet closed (recovered, or left by an outage) is finished first: what the queue
  // holds goes up, then the stop; the user's submit is the "try again".
  if (!meetingReadyForFinalize()) {
    retryForAWhile();
    if (!(await closeMeetingSession())) return;
  }
  const epoch = currentMeetingEpoch();
  // Refused for a session reset or replaced meanwhile, and for a second submit during the finalize.
  if (state.meetingSessionId !== sessionId || !meetingStep("finalize", epoch)) return;
  syncMeetingUi();
  const account = claimAccount();
  const bar = startProgress();
  showStatusMessage(tr("record_processing"), "info");
  trackTranscriptionAttempt({ mode: "recording", background: false });
  pushMeetingDiagnostic("info", "recording_finalize_requested", `sendEmail=${sendEmail} sendAudio=${sendAudio}`);
  try {
    let answer;
    try {
      answer = await apiRecordingFinalize(sessionId, sendEmail, sendAudio);
    } catch (err) {
      if (meetingStep("finalizeFailed", epoch)) reportFinalizeFailure(err);
      return;
    }
    // A sign-out meanwhile has forgotten the session: its answer writes nothing.
    if (!isMeetingSessionAlive(epoch)) return;
    pushMeetingDiagnostic("info", "recording_finalize_ok", `transcript=${answer?.transcript_id ?? "none"}`);
    try {
      await showFinishedRun({ mode: "recording", sendEmail, sendAudio, account, bar }, answer);
    } finally {
      // The service has consumed the session, whatever happens on screen.
      resetMeetingRecording();
    }
  } finally {
    syncMeetingUi();
    resetProgress(bar);
  }
}

/** The session stays open and ready, so the user can submit again. */
function reportFinalizeFailure(err: unknown): void {
  console.error(err);
  trackTranscriptionError({ mode: "recording", background: false, errorType: "api_error", errorMessage: errorMessageOf(err) });
  const detail = describeMeetingError(err);
  pushMeetingDiagnostic("error", "recording_finalize_failed", detail);
  void reportFrontendError({
    title: "Meeting recording finalize failed",
    message: detail || tr("err_record_finalize_failed"),
    route: "/api/transcribe/meeting",
    context: { browser_family: currentBrowserFamily(), user_agent: navigator.userAgent ?? "", diagnostics: recentMeetingDiagnostics() },
  });
  showStatusMessage(makeDiagnosticMessage(tr("err_record_finalize_failed"), detail), "error");
}
