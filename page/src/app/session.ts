// The header's account controls, and what follows a sign-in or a sign-out across the page.
import { cachedMe, changeSignIn, currentSignIn, setCachedMe, SIGNED_OUT } from "../core/account";
import { apiVerify, getStoredToken, readAccount } from "../core/api";
import { syncAssistantHint } from "../core/assistant";
import { authIntent, closeModal, currentAuthSessionId, resetAuthFlow, setAuthVerifying, showErr } from "../core/auth";
import { authVerifyErrorKey } from "../core/auth-rules";
import { $, $$, setShown } from "../core/dom";
import { currentLang, tr } from "../core/i18n";
import { takePendingSubmitAfterAuth } from "../core/sign-in";
import { showStatusMessage, syncStartButton } from "../core/status";
import { inlineText } from "../core/texts";
import { trackAuthSuccess, trackLeadEvent } from "../peripheral/analytics";
import { meetingRecorder } from "../recording/state";
import { stopBackgroundPolling } from "../workflows/background-jobs";
import { refreshHistory, renderHistory, setServerHistoryItems } from "../workflows/history";
import { setCurrentTranscriptId, syncResendButton } from "../workflows/result-view";
import { stopSummaryPolling } from "../workflows/summary-polling";
import { loadedRecorder } from "./recorder-load";
import { handleTranscriptionSubmit } from "./submit";

/** A deferred submission starts this long after the sign-in that it waited for. */
const RESUME_AFTER_SIGN_IN_MS = 50;

/**
 * The header follows the stored token, so a token the service rejects still looks signed in;
 * everything else follows the snapshot's `authenticated`.
 */
export function updateStatusText(): void {
  const signedIn = getStoredToken() !== null;
  setShown($("#tsLogoutBtn"), signedIn);
  const email = $("#tsEmail");
  if (email) {
    email.textContent = signedIn ? (cachedMe.email ?? "") : "";
    setShown(email, signedIn);
  }
  for (const button of $$("[data-auth-open]")) setShown(button, !signedIn);
  syncStartButton();
  syncResendButton();
  loadedRecorder()?.syncMeetingUi();
  syncAssistantHint();
}

function authVerifyErrorMessage(error: unknown): string {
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
  const pending = takePendingSubmitAfterAuth();
  if (!pending) return;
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
  // Also forgets the unfinished recording session of the signed-in user; before the recorder has
  // arrived there is none.
  const recorder = loadedRecorder();
  if (recorder && meetingRecorder) void recorder.stopMeetingRecording();
  recorder?.resetMeetingRecording();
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
