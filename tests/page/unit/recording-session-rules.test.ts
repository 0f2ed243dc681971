import { expect, test } from "@playwright/test";
import {
  chunkProgressText,
  describeMeetingError,
  diagnosticMessage,
  isPermanentRecordingStatus,
  isRetriableRecordingError,
  isRetriableRecordingStatus,
  meetingChunkFilename,
  meetingDiagnosticDetails,
  meetingRetryWait,
  parseMeetingDraft,
  recordingAttempts,
  recordingErrorStatus,
  safeSessionId,
  sessionPath,
  uploadErrorIssue,
} from "../../../page/src/recording/session-rules";

test("retriable statuses: 408, 409, 425, 429 and every status from 500", () => {
  const cases: Array<[number, boolean]> = [[408, true], [409, true], [425, true], [429, true], [500, true], [503, true], [599, true], [400, false], [401, false], [403, false], [404, false], [410, false], [499, false]];
  for (const [status, retried] of cases) expect(isRetriableRecordingStatus(status), String(status)).toBe(retried);
});

test("retriable network errors are named by their message, or are an attempt that timed out", () => {
  const cases: Array<[unknown, boolean]> = [
    [new TypeError("Failed to fetch"), true],
    [new TypeError("Load failed"), true],
    [new TypeError("Load failed: socket"), false],
    [new TypeError("NetworkError when attempting to fetch resource."), true],
    [new TypeError("Network request failed"), true],
    [new Error("Recording session not found"), false],
    [new DOMException("no answer within 60 s", "TimeoutError"), true],
    [new DOMException("session ended", "AbortError"), false],
    [null, false],
    ["Failed to fetch", false],
  ];
  for (const [err, retried] of cases) expect(isRetriableRecordingError(err), String(err)).toBe(retried);
});

test("the attempt count is at least 1, and 1 when it is not a number", () => {
  const cases: Array<[unknown, number]> = [[3, 3], [2, 2], [0, 1], [-4, 1], [undefined, 1], ["3", 1], [Number.NaN, 1]];
  for (const [retries, attempts] of cases) expect(recordingAttempts(retries), String(retries)).toBe(attempts);
});

test("chunk names carry the kind, a six-digit index and the type's extension", () => {
  const cases: Array<[("audio" | "video"), number, string, string]> = [
    ["audio", 0, "video/webm;codecs=vp9,opus", "meeting-audio-chunk-000000.webm"],
    ["video", 0, "video/webm;codecs=vp8,opus", "meeting-video-chunk-000000.webm"],
    ["audio", 12, "audio/mp4;codecs=mp4a.40.2", "meeting-audio-chunk-000012.mp4"],
    ["audio", 3, "audio/ogg;codecs=opus", "meeting-audio-chunk-000003.ogg"],
    ["audio", 4, "audio/mpeg", "meeting-audio-chunk-000004.mp3"],
    ["audio", 5, "audio/wav", "meeting-audio-chunk-000005.wav"],
    ["audio", 6, "audio/aac", "meeting-audio-chunk-000006.aac"],
    ["audio", 1234567, "", "meeting-audio-chunk-1234567.webm"],
  ];
  for (const [kind, index, type, name] of cases) expect(meetingChunkFilename(kind, index, type)).toBe(name);
});

test("errors and values as diagnostic text", () => {
  const named = new TypeError("Failed to fetch");
  const circular: Record<string, unknown> = {};
  circular.self = circular;
  const cases: Array<[unknown, string]> = [
    [null, "Unknown error"],
    [undefined, "Unknown error"],
    [named, "TypeError: Failed to fetch"],
    [new Error("Recording session not found"), "Error: Recording session not found"],
    [{ name: "NotAllowedError", message: "Permission denied" }, "NotAllowedError: Permission denied"],
    [{ detail: { code: 7 } }, '{"code":7}'],
    [{ name: "X", detail: "late" }, "X: late"],
    ["no_audio", "no_audio"],
    [{ size: 3 }, '{"size":3}'],
  ];
  for (const [err, text] of cases) expect(describeMeetingError(err)).toBe(text);
  expect(meetingDiagnosticDetails(circular)).toBe("[object Object]");
  expect(meetingDiagnosticDetails(undefined)).toBe("");
});

test("messages append the detail after the diagnostic prefix", () => {
  expect(diagnosticMessage("Не удалось.", "Диагностика", "")).toBe("Не удалось.");
  expect(diagnosticMessage("Не удалось.", "Диагностика", "Error: x")).toBe("Не удалось. Диагностика: Error: x");
});

test("a failure naming a lost session or a network failure raises its runtime issue", () => {
  const cases: Array<[string, string | null]> = [
    ["Error: Recording session not found", "record_session"],
    ["TypeError: Failed to fetch", "network"],
    ["TypeError: Load failed", "network"],
    ["Error: HTTP 500", null],
  ];
  for (const [detail, issue] of cases) expect(uploadErrorIssue(detail), detail).toBe(issue);
});

test("the chunk status line", () => {
  const base = { progressLabel: "Фрагментов отправлено", savedLabel: "Последний фрагмент сохранён", diagPrefix: "Диагностика" };
  expect(chunkProgressText({ ...base, uploaded: 2, pending: 0, ready: false, latestDiagnostic: "chunk_upload_ok: chunk=1" })).toBe(
    "Фрагментов отправлено: 2 • Диагностика: chunk_upload_ok: chunk=1",
  );
  expect(chunkProgressText({ ...base, uploaded: 3, pending: 1, ready: true, latestDiagnostic: "x" })).toBe(
    "Фрагментов отправлено: 3 • pending: 1 • Последний фрагмент сохранён",
  );
  expect(chunkProgressText({ ...base, uploaded: 0, pending: 0, ready: false, latestDiagnostic: "" })).toBe("Фрагментов отправлено: 0");
});

test("the stored draft needs an id and a token; the count and kind are read leniently", () => {
  const read = (entries: Record<string, string>) => (key: string) => entries[key] ?? null;
  const full = { ts_recording_session_id: " rec_1 ", ts_recording_access_token: "tok", ts_recording_ready: "1", ts_recording_uploaded_chunks: "4", ts_recording_kind: " Video" };
  expect(parseMeetingDraft(read(full))).toEqual({ sessionId: "rec_1", accessToken: "tok", ready: true, uploadedChunks: 4, kind: "video" });
  expect(parseMeetingDraft(read({ ...full, ts_recording_access_token: "  " }))).toBeNull();
  expect(parseMeetingDraft(read({ ...full, ts_recording_session_id: "" }))).toBeNull();
  const lenient = parseMeetingDraft(read({ ...full, ts_recording_ready: "true", ts_recording_uploaded_chunks: "x", ts_recording_kind: "screen" }));
  expect(lenient).toMatchObject({ ready: false, uploadedChunks: 0, kind: "audio" });
  expect(parseMeetingDraft(read({ ...full, ts_recording_uploaded_chunks: "-3" }))?.uploadedChunks).toBe(0);
});

test("a refusal no retry can change: every 4xx but the retriable ones", () => {
  const cases: Array<[number, boolean]> = [
    [400, true],
    [401, true],
    [403, true],
    [404, true],
    [413, true],
    [408, false],
    [409, false],
    [425, false],
    [429, false],
    [500, false],
    [503, false],
  ];
  for (const [status, permanent] of cases) expect(isPermanentRecordingStatus(status), String(status)).toBe(permanent);
  expect([recordingErrorStatus(Object.assign(new Error("x"), { status: 404 })), recordingErrorStatus(new TypeError("Failed to fetch"))]).toEqual([404, null]);
});

test("the wait between rounds doubles from 1 s and stays at 30 s", () => {
  expect([1, 2, 3, 4, 5, 6, 7, 100].map(meetingRetryWait)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]);
});

test("a session id stands as one encoded path segment, or not at all", () => {
  const cases: Array<[unknown, string | null]> = [
    ["rec_12", "rec_12"],
    [" rec_12 ", "rec_12"],
    ["a/b?c#d", "a/b?c#d"],
    [".", null],
    ["..", null],
    ["", null],
    ["a\nb", null],
    ["x".repeat(257), null],
    [42, null],
  ];
  for (const [value, id] of cases) expect(safeSessionId(value), JSON.stringify(value)).toBe(id);
  expect(sessionPath("a/b?c#d", "chunk")).toBe("/api/recordings/a%2Fb%3Fc%23d/chunk");
});
