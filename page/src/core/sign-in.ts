// Verifying the code, what follows a sign-in, sign-out, and the sign-in that e-mail delivery needs.
import { cachedMe, changeSignIn, currentSignIn, setCachedMe, SIGNED_OUT } from "./account";
import { apiVerify, readAccount } from "./api";
import { authVerifyErrorKey } from "./auth-rules";
import { authIntent, closeModal, currentAuthSessionId, openModal, resetAuthFlow, setAuthVerifying, showErr } from "./auth";
import { $, setShown } from "./dom";
import { currentLang, tr } from "./i18n";
import { showStatusMessage, updateStatusText } from "./status";
import { inlineText } from "./texts";
import { trackAuthSuccess, trackLeadEvent } from "../peripheral/analytics";
import { resetMeetingRecording } from "../recording/reset";
import { meetingRecorder } from "../recording/state";
import { stopMeetingRecording } from "../recording/stop";
import { stopBackgroundPolling } from "../workflows/background-jobs";
import { refreshHistory, renderHistory, setServerHistoryItems } from "../workflows/history";
import { setCurrentTranscriptId } from "../workflows/result-view";
import { handleTranscriptionSubmit } from "../workflows/submit";
import { stopSummaryPolling } from "../workflows/summary-polling";

/** A deferred submission starts this long after the sign-in that it waited for. */
const RESUME_AFTER_SIGN_IN_MS = 50;

export interface PendingSubmit {
  forceBackground: boolean;
}

/** A submission waiting for the sign-in; it survives a cancelled dialog. */
export let pendingSubmitAfterAuth: PendingSubmit | null = null;

export function setPendingSubmitAfterAuth(pending: PendingSubmit | null): void {
  pendingSubmitAfterAuth = pending;
}

export function authVerifyErrorMessage(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error ?? "");
  return tr(authVerifyErrorKey(message));
}

export async function onAuthVerify(): Promise<void> {
  const code = ($<HTMLInputElement>("#authCode")?.value ?? "").trim();
  if (!code) {
    showErr(tr("err_code"));
    return;
  }
  const sessionId = currentAuthSessionId();
  if (!sessionId) {
    showErr(tr("auth_wait_session"));
    return;
  }
  setShown($("#tsAuthError"), false);
  setAuthVerifying(true);
  try {
    const answer = await apiVerify(sessionId, code);
    localStorage.setItem("ts_token", answer.token);
    const isNewUser = answer.is_new_user === true;
    if (authIntent === "signup" && isNewUser) trackLeadEvent();
    trackAuthSuccess(isNewUser);
    // Provisional until the service's own answer about the user comes back.
    changeSignIn({ authenticated: true, email: answer.user?.email || cachedMe.email || null });
    updateStatusText();
    await refreshHistory();
    closeModal();
    resetAuthFlow();
    showStatusMessage(inlineText(currentLang, { ru: "Успешно ✅", en: "Success ✅" }), "info");
    resumePendingSubmit();
    void refreshAccount();
  } catch (error) {
    showErr(authVerifyErrorMessage(error));
  } finally {
    // Puts back the confirm button and the hint of the current step.
    setAuthVerifying(false);
  }
}

/** The submission that waited for this sign-in runs by itself, without the background offer. */
function resumePendingSubmit(): void {
  const pending = pendingSubmitAfterAuth;
  if (!pending) return;
  pendingSubmitAfterAuth = null;
  setTimeout(() => {
    handleTranscriptionSubmit({ skipOffer: true, forceBackground: pending.forceBackground }).catch((err) => console.error(err));
  }, RESUME_AFTER_SIGN_IN_MS);
}

/**
 * Reads the snapshot from the service again. Without a verdict from the service the provisional one
 * stays: a passing outage must not sign out a user whose code was just accepted. An answer that
 * comes after a sign-out (or another sign-in) is about a sign-in that is gone.
 */
async function refreshAccount(): Promise<void> {
  const signIn = currentSignIn();
  const snapshot = await readAccount();
  if (!snapshot || !signIn.isCurrent()) return;
  setCachedMe(snapshot);
  updateStatusText();
  void refreshHistory();
}

export function onLogout(): void {
  if (meetingRecorder) void stopMeetingRecording();
  // Also forgets the unfinished recording session of the signed-in user.
  resetMeetingRecording();
  stopBackgroundPolling();
  stopSummaryPolling();
  try {
    localStorage.removeItem("ts_token");
  } catch {
    // Nothing stored that could be removed.
  }
  changeSignIn(SIGNED_OUT);
  setCurrentTranscriptId(null);
  updateStatusText();
  // The local entries of a signed-out user take the service's place.
  setServerHistoryItems([]);
  renderHistory();
  showStatusMessage(inlineText(currentLang, { ru: "Вы вышли", en: "Logged out" }), "info");
}

/** True when the submission may go on; otherwise asks the user to sign in first. */
export function ensureDeliveryAuth(sendEmail: boolean, sendAudio: boolean): boolean {
  if ((!sendEmail && !sendAudio) || cachedMe.authenticated) return true;
  showStatusMessage(tr("err_delivery_auth"), "error");
  openModal("login");
  return false;
}
