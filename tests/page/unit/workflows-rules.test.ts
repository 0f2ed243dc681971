import { expect, test } from "@playwright/test";
import { backgroundPromptKeys, finishedRunStatus, type FinishedRunFacts } from "../../../page/src/workflows/result-rules";
import {
  chunkProgress,
  chunkRange,
  ownChunkCount,
  sessionChunkCount,
  shouldUseChunkedFileUpload,
} from "../../../page/src/workflows/upload-rules";
import { isWebUrl } from "../../../page/src/workflows/answer-rules";

const MiB = 1024 * 1024;

test("files from 24 MiB on go in chunks of 8 MiB", () => {
  expect(shouldUseChunkedFileUpload({ size: 25_165_823 })).toBe(false);
  expect(shouldUseChunkedFileUpload({ size: 25_165_824 })).toBe(true);
  const counts: Array<[number, number]> = [
    [0, 1],
    [1, 1],
    [8 * MiB, 1],
    [8 * MiB + 1, 2],
    [24 * MiB, 3],
    [100 * MiB, 13],
  ];
  for (const [size, count] of counts) expect(ownChunkCount(size), String(size)).toBe(count);
});

test("the service's chunk count wins unless it is 0 or missing", () => {
  const cases: Array<[unknown, number, number]> = [
    [undefined, 24 * MiB, 3],
    [0, 24 * MiB, 3],
    [5, 24 * MiB, 5],
    ["4", 24 * MiB, 3],
    [-2, 24 * MiB, 1],
  ];
  for (const [answered, size, count] of cases) expect(sessionChunkCount(answered, size), String(answered)).toBe(count);
});

test("chunk ranges cover the file and are empty past its end", () => {
  const size = 100 * MiB;
  expect(chunkRange(0, size)).toEqual({ start: 0, end: 8 * MiB });
  expect(chunkRange(12, size)).toEqual({ start: 96 * MiB, end: 100 * MiB });
  expect(chunkRange(13, size)).toEqual({ start: size, end: size });
  expect(chunkProgress(1, 13)).toBeCloseTo(11.1538, 3);
  expect(chunkProgress(13, 13)).toBe(85);
});

test("a finished run's status line follows the first matching rule", () => {
  const base: FinishedRunFacts = { mode: "file", summaryPending: false, summaryPollable: true, emailError: "", sendEmail: false, sendAudio: false };
  const cases: Array<[Partial<FinishedRunFacts>, string, string, boolean]> = [
    [{ mode: "recording", summaryPending: true, emailError: "x" }, "record_summary_pending", "info", true],
    // Nobody will ask for that summary (signed out, or no transcript id): no promise of it.
    [{ mode: "recording", summaryPending: true, summaryPollable: false }, "status_done", "ok", false],
    [{ mode: "recording", summaryPending: true, summaryPollable: false, emailError: "x" }, "status_email_failed", "error", false],
    [{ summaryPending: true }, "status_done", "ok", false],
    [{ emailError: "no mailbox", sendEmail: true, sendAudio: true }, "status_email_failed", "error", false],
    [{ sendEmail: true, sendAudio: true }, "status_done_all", "ok", false],
    [{ sendEmail: true }, "status_done_email", "ok", false],
    [{ sendAudio: true }, "status_done_media", "ok", false],
    [{}, "status_done", "ok", false],
  ];
  for (const [facts, key, tone, poll] of cases) {
    const status = finishedRunStatus({ ...base, ...facts });
    expect([status.key, status.tone, status.pollSummary], JSON.stringify(facts)).toEqual([key, tone, poll]);
  }
  expect(finishedRunStatus({ ...base, emailError: "no mailbox" }).detail).toBe("no mailbox");
});

test("the background prompt's texts depend on sign-in and mode", () => {
  expect(backgroundPromptKeys(false, "file")).toEqual({
    title: "bg_title_guest",
    body: "bg_body_file_guest",
    primary: "bg_primary_login",
    secondary: "bg_secondary_wait",
  });
  expect(backgroundPromptKeys(false, "link").body).toBe("bg_body_link_guest");
  expect(backgroundPromptKeys(true, "link")).toEqual({
    title: "bg_title_auth",
    body: "bg_body_link_auth",
    primary: "bg_primary_auth",
    secondary: "bg_secondary_wait",
  });
  expect(backgroundPromptKeys(true, "record").body).toBe("bg_body_file_auth");
});

test("only web addresses become media links", () => {
  const base = "quillo://localhost/index.html";
  const cases: Array<[string, boolean]> = [
    ["https://api.quillo.test/api/media/tr_1", true],
    ["http://127.0.0.1:8080/api/media/tr_1", true],
    ["javascript:alert(1)", false],
    [" JavaScript:alert(1)", false],
    ["data:text/html,<b>x</b>", false],
    ["/api/media/tr_1", false],
    ["http://", false],
  ];
  for (const [url, shown] of cases) expect(isWebUrl(url, base), url).toBe(shown);
});
