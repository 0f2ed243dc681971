// The sign-in dialog: its two steps, the code request and the code's countdown.
import { apiStart, normalizeEmail } from "./api";
import { authHintKey, formatOtpCountdown, INITIAL_AUTH_STATE, OTP_TTL_MS, type AuthState } from "./auth-rules";
import { closeDialog, isDialogOpen, openDialog } from "./dialog";
import { $, setShown } from "./dom";
import { tr } from "./i18n";

export type AuthIntent = "login" | "signup";

let authState: AuthState = INITIAL_AUTH_STATE;
export let authIntent: AuthIntent = "login";
let authRequestSeq = 0;
let authCodeTimerId: ReturnType<typeof setInterval> | null = null;

const SESSION_KEY = "ts_session";

function storage(action: (store: Storage) => void): void {
  try {
    action(localStorage);
  } catch {
    // An unreadable storage only loses the mirror of the session id.
  }
}

export function openModal(intent: string = "login"): void {
  authIntent = intent === "signup" ? "signup" : "login";
  // Reopening is how a new code is asked for, even while an older request hangs; the older
  // answer is then dropped by its request number.
  const send = $<HTMLButtonElement>("#authSend");
  if (send) send.disabled = false;
  resetAuthFlow();
  openDialog($("#tsModal"), $("#authEmail"));
}

/** After a sign-in the header's sign-in buttons are gone; the focus lands on "Выйти" instead. */
export function closeModal(): void {
  closeDialog($("#tsModal"), $<HTMLElement>("#tsLogoutBtn"));
}

/** Back to the first step; the typed address stays. */
export function resetAuthFlow(): void {
  stopAuthCodeTimer();
  authState = INITIAL_AUTH_STATE;
  storage((store) => store.removeItem(SESSION_KEY));
  const code = $<HTMLInputElement>("#authCode");
  if (code) code.value = "";
  setShown($("#tsAuthError"), false);
  syncAuthUi();
}

export function syncAuthUi(): void {
  setShown($("#tsModalStepEmail"), authState.step === "email");
  setShown($("#tsModalStepCode"), authState.step === "code");
  const verify = $<HTMLButtonElement>("#authVerify");
  if (verify) verify.disabled = authState.sending || authState.verifying || !authState.sessionId;
  const hint = $("#tsAuthHint");
  if (hint) hint.textContent = tr(authHintKey(authState)) || tr("auth_hint");
  renderAuthTimer();
}

/** While a code is checked the confirm button stays disabled and the hint says so, in any language. */
export function setAuthVerifying(verifying: boolean): void {
  authState = { ...authState, verifying };
  syncAuthUi();
}

export function showErr(text: string): void {
  const line = $("#tsAuthError");
  if (!line) return;
  line.textContent = text;
  setShown(line, true);
}

export function renderAuthTimer(): void {
  const timer = $("#tsAuthTimer");
  if (!timer) return;
  if (authState.step !== "code" || authState.expiresAt === null) {
    timer.textContent = "";
    setShown(timer, false);
    return;
  }
  const remaining = authState.expiresAt - Date.now();
  const expired = remaining <= 0;
  timer.textContent = expired ? tr("auth_timer_expired") : `${tr("auth_timer_label")}: ${formatOtpCountdown(remaining)}`;
  timer.style.color = expired ? "var(--danger)" : "";
  setShown(timer, true);
}

export function startAuthCodeTimer(expiresAt: number): void {
  authState = { ...authState, expiresAt };
  stopAuthCodeTimer();
  renderAuthTimer();
  authCodeTimerId = setInterval(() => {
    renderAuthTimer();
    if (authState.expiresAt === null || authState.expiresAt <= Date.now()) stopAuthCodeTimer();
  }, 1000);
}

export function stopAuthCodeTimer(): void {
  if (authCodeTimerId !== null) clearInterval(authCodeTimerId);
  authCodeTimerId = null;
}

/** Requests a code; an answer to a request that is no longer the newest is dropped. */
export async function onAuthSend(): Promise<void> {
  const emailInput = $<HTMLInputElement>("#authEmail");
  const email = normalizeEmail(emailInput?.value);
  if (!email) {
    showErr(tr("err_email"));
    return;
  }
  const requestNumber = ++authRequestSeq;
  const isNewest = () => requestNumber === authRequestSeq;
  const send = $<HTMLButtonElement>("#authSend");
  if (send) send.disabled = true;
  setShown($("#tsAuthError"), false);
  authState = { ...INITIAL_AUTH_STATE, step: "code", sending: true };
  syncAuthUi();
  $<HTMLInputElement>("#authCode")?.focus();
  try {
    const answer = await apiStart(email);
    if (!isNewest()) return;
    const sessionId = String(answer.session_id);
    const expiresAt = Date.now() + OTP_TTL_MS;
    authState = { ...INITIAL_AUTH_STATE, step: "code", sessionId, expiresAt };
    storage((store) => store.setItem(SESSION_KEY, sessionId));
    startAuthCodeTimer(expiresAt);
    syncAuthUi();
  } catch {
    if (!isNewest()) return;
    resetAuthFlow();
    if (emailInput) emailInput.value = email;
    showErr(tr("err_send_code"));
    // The code field that held the focus is hidden again.
    if (isDialogOpen($("#tsModal"))) emailInput?.focus();
  } finally {
    if (isNewest() && send) send.disabled = false;
  }
}

/** The session of the outstanding code: the dialog's, else the one mirrored in storage. */
export function currentAuthSessionId(): string | null {
  if (authState.sessionId) return authState.sessionId;
  let stored: string | null = null;
  storage((store) => (stored = store.getItem(SESSION_KEY)));
  return stored;
}
