import { expect, test } from "@playwright/test";
import { authHintKey, authVerifyErrorKey, formatOtpCountdown, INITIAL_AUTH_STATE } from "../../../page/src/core/auth-rules";

test("the countdown rounds up to whole seconds and never goes below zero", () => {
  const cases: Array<[number, string]> = [
    [300_000, "05:00"],
    [299_001, "05:00"],
    [299_000, "04:59"],
    [61_000, "01:01"],
    [60_000, "01:00"],
    [1, "00:01"],
    [0, "00:00"],
    [-5_000, "00:00"],
    [6_000_000, "100:00"],
  ];
  for (const [ms, expected] of cases) expect(formatOtpCountdown(ms), String(ms)).toBe(expected);
});

test("the hint line follows the step and whether a code request or a check is in flight", () => {
  expect(authHintKey(INITIAL_AUTH_STATE)).toBe("auth_hint");
  expect(authHintKey({ ...INITIAL_AUTH_STATE, sending: true })).toBe("auth_hint");
  expect(authHintKey({ ...INITIAL_AUTH_STATE, step: "code", sending: true })).toBe("auth_sending");
  expect(authHintKey({ step: "code", sending: false, sessionId: "s", expiresAt: 1, verifying: false })).toBe("auth_hint_code");
  expect(authHintKey({ step: "code", sending: false, sessionId: "s", expiresAt: 1, verifying: true })).toBe("auth_verifying");
});

test("a message naming expiry, in any letter case, reads as an expired code; an answer without a token as no sign-in", () => {
  const cases: Array<[string, string]> = [
    ["Code expired", "auth_error_expired"],
    ["SESSION EXPIRED", "auth_error_expired"],
    ["Invalid code", "auth_error_invalid"],
    ["Failed to fetch", "auth_error_invalid"],
    ["", "auth_error_invalid"],
    ["Malformed service answer: no token", "auth_error_answer"],
  ];
  for (const [message, expected] of cases) expect(authVerifyErrorKey(message), message).toBe(expected);
});
