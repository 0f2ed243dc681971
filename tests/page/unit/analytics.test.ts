import { expect, test } from "@playwright/test";
import {
  authSuccessEvent,
  cutErrorMessage,
  transcriptionAttemptEvent,
  transcriptionErrorEvent,
  transcriptionSuccessEvent,
} from "../../../page/src/peripheral/analytics-rules";
import { analyticsTags } from "../../../page/src/peripheral/analytics-tags.mjs";

test("event payloads: booleans forced, unknown defaults, the transcript id's presence", () => {
  const cases: Array<[string, object, object]> = [
    ["new user", authSuccessEvent(true), { event: "auth_success", auth_method: "email_otp", auth_intent: "sign_up", user_status: "new" }],
    ["returning user", authSuccessEvent(false), { event: "auth_success", auth_method: "email_otp", auth_intent: "login", user_status: "returning" }],
    ["attempt", transcriptionAttemptEvent({ mode: "link", background: 1 }), { event: "transcription_attempt", transcription_mode: "link", background: true }],
    ["attempt without mode", transcriptionAttemptEvent({}), { event: "transcription_attempt", transcription_mode: "unknown", background: false }],
    [
      "success",
      transcriptionSuccessEvent({ mode: "recording", background: false, sendEmail: "yes", sendAudio: 0, transcriptId: "t-1" }),
      { event: "transcription_success", transcription_mode: "recording", background: false, send_email: true, send_audio: false, transcript_id_present: true },
    ],
    [
      "success without id",
      transcriptionSuccessEvent({ mode: "file", transcriptId: null }),
      { event: "transcription_success", transcription_mode: "file", background: false, send_email: false, send_audio: false, transcript_id_present: false },
    ],
    [
      "error",
      transcriptionErrorEvent({ mode: "background", background: true, errorType: "background_failed", errorMessage: "Job lost" }),
      { event: "transcription_error", transcription_mode: "background", background: true, error_type: "background_failed", error_message: "Job lost" },
    ],
    [
      "error without type or message",
      transcriptionErrorEvent({ mode: "file" }),
      { event: "transcription_error", transcription_mode: "file", background: false, error_type: "unknown", error_message: "" },
    ],
  ];
  for (const [name, built, expected] of cases) expect(built, name).toEqual(expected);
});

test("error messages become text of at most 120 characters", () => {
  const cases: Array<[unknown, string]> = [
    ["x".repeat(300), "x".repeat(120)],
    ["short", "short"],
    [404, "404"],
    [undefined, ""],
    ["😀".repeat(130), "😀".repeat(120)],
  ];
  for (const [message, expected] of cases) expect(cutErrorMessage(message), String(message).slice(0, 10)).toBe(expected);
});

test("head tags: none without ids, each id brings its own tag and fallback", () => {
  expect(analyticsTags({ webCounterId: "", siteTagId: "", tagManagerId: "", pixelId: "" })).toEqual({ head: "", body: "" });
  expect(analyticsTags(undefined)).toEqual({ head: "", body: "" });

  const counter = analyticsTags({ webCounterId: "12345" });
  expect(counter.head).toContain('ym(12345, "init", { webvisor: true, clickmap: true, accurateTrackBounce: true, trackLinks: true');
  expect(counter.body).toContain("https://mc.yandex.ru/watch/12345");
  expect(counter.head).not.toContain("googletagmanager");

  const site = analyticsTags({ siteTagId: "G-ABC123" });
  expect(site.head).toContain('src="https://www.googletagmanager.com/gtag/js?id=G-ABC123"');
  expect(site.head).toContain('gtag("config", "G-ABC123")');
  expect(site.body).toBe("");

  const manager = analyticsTags({ tagManagerId: "GTM-XYZ9" });
  expect(manager.head).toContain('"GTM-XYZ9"');
  expect(manager.body).toContain('src="https://www.googletagmanager.com/ns.html?id=GTM-XYZ9" height="0" width="0"');

  const pixel = analyticsTags({ pixelId: "998877" });
  expect(pixel.head).toContain('fbq("init", "998877")');
  expect(pixel.body).toContain("https://www.facebook.com/tr?id=998877&amp;ev=PageView&amp;noscript=1");
});

test("an id of the wrong form stops the build", () => {
  const wrong: Array<Record<string, string>> = [
    { webCounterId: "12a" },
    { pixelId: "1 2" },
    { siteTagId: 'G-1"><script>' },
    { tagManagerId: "GTM-1</script>" },
  ];
  for (const ids of wrong) expect(() => analyticsTags(ids), JSON.stringify(ids)).toThrow(/wrong form/);
});
