// Sign-in decisions that need no page: the dialog's hint, the countdown text, verification errors.
import { MALFORMED_ANSWER } from "./api-rules";
import type { I18nKey } from "./texts";

export interface AuthState {
  step: "email" | "code";
  sending: boolean;
  sessionId: string | null;
  expiresAt: number | null;
  /** A code is being checked: the dialog says so in every language it is redrawn in. */
  verifying: boolean;
}

export const INITIAL_AUTH_STATE: AuthState = Object.freeze({
  step: "email",
  sending: false,
  sessionId: null,
  expiresAt: null,
  verifying: false,
});

export const OTP_TTL_MS = 300_000;

export function authHintKey(state: AuthState): I18nKey {
  if (state.verifying) return "auth_verifying";
  if (state.step !== "code") return "auth_hint";
  return state.sending ? "auth_sending" : "auth_hint_code";
}

/** Minutes and seconds left, two digits each: 300000 ms reads "05:00". */
export function formatOtpCountdown(ms: number): string {
  const total = Math.max(0, Math.ceil(ms / 1000));
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${pad(Math.floor(total / 60))}:${pad(total % 60)}`;
}

/**
 * The text key of a failed verification: a message naming expiry, and an accepted code whose answer
 * carried no token, differ from a wrong code.
 */
export function authVerifyErrorKey(message: string): I18nKey {
  if (message.startsWith(MALFORMED_ANSWER)) return "auth_error_answer";
  return /expired/i.test(message) ? "auth_error_expired" : "auth_error_invalid";
}
