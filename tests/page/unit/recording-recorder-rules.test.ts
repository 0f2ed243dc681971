import { expect, test } from "@playwright/test";
import { browserIsMobile, browserIsSafari, browserIsYandex } from "../../../page/src/recording/browser-rules";
import {
  chooseRecordingMimeType,
  finishedRecordingName,
  formatMeetingElapsed,
  recordStatusRow,
  recordingMimeTypes,
  startFailureIssue,
  startFailureKey,
  type PanelFacts,
} from "../../../page/src/recording/recorder-rules";

const SAFARI_MAC = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Safari/605.1.15";
const CHROME = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36";
const CHROME_IOS = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/124.0 Mobile/15E148 Safari/604.1";
const YANDEX = CHROME + " YaBrowser/24.4.0.0";

test("browser tests", () => {
  const cases: Array<[string, string, boolean, boolean, boolean]> = [
    [SAFARI_MAC, "Apple Computer, Inc.", true, false, false],
    [SAFARI_MAC, "", false, false, false],
    [CHROME, "Google Inc.", false, false, false],
    [CHROME_IOS, "Apple Computer, Inc.", false, false, true],
    [YANDEX, "Google Inc.", false, true, false],
    ["", "", false, false, false],
  ];
  for (const [ua, vendor, safari, yandex, mobile] of cases) {
    expect([browserIsSafari(ua, vendor), browserIsYandex(ua), browserIsMobile(ua)], ua || "empty").toEqual([safari, yandex, mobile]);
  }
});

test("recording types: the first supported, the first without a test, empty when none", () => {
  const other = recordingMimeTypes(false);
  expect(other[0]).toBe("video/webm;codecs=vp9,opus");
  expect(other).toHaveLength(9);
  expect(recordingMimeTypes(true)).toEqual(["audio/mp4;codecs=mp4a.40.2", "audio/mp4", "audio/aac", "audio/webm;codecs=opus", "audio/webm"]);
  expect(chooseRecordingMimeType(other, (type) => type.startsWith("audio/ogg"))).toBe("audio/ogg;codecs=opus");
  expect(chooseRecordingMimeType(other, null)).toBe("video/webm;codecs=vp9,opus");
  expect(chooseRecordingMimeType(other, () => false)).toBe("");
});

test("elapsed time: minutes keep every digit", () => {
  const cases: Array<[number, string]> = [[0, "00:00"], [-500, "00:00"], [59_999, "00:59"], [61_000, "01:01"], [6_000_000, "100:00"], [6_059_999, "100:59"]];
  for (const [ms, text] of cases) expect(formatMeetingElapsed(ms), String(ms)).toBe(text);
});

test("the finished recording's name", () => {
  const at = new Date("2026-04-03T10:15:30.123Z");
  expect(finishedRecordingName("audio", "video/webm;codecs=opus", at)).toBe("meeting-audio-2026-04-03T10-15-30-123Z.webm");
  expect(finishedRecordingName("video", "audio/mp4", at)).toBe("meeting-video-2026-04-03T10-15-30-123Z.mp4");
  expect(finishedRecordingName("audio", "audio/ogg", at)).toBe("meeting-audio-2026-04-03T10-15-30-123Z.ogg");
  expect(finishedRecordingName("audio", "audio/aac", at)).toBe("meeting-audio-2026-04-03T10-15-30-123Z.aac");
});

test("the status row: the first that applies", () => {
  const idle: PanelFacts = {
    supported: true,
    starting: false,
    recording: false,
    paused: false,
    stopping: false,
    closing: false,
    connectionLost: false,
    stalled: false,
    finalizing: false,
    uploadError: "",
    sessionOpen: false,
    ready: false,
  };
  const cases: Array<[Partial<PanelFacts>, unknown]> = [
    [{ supported: false, recording: true }, { kind: "key", key: "err_record_unsupported" }],
    [{ starting: true, recording: true }, { kind: "requesting" }],
    [{ recording: true, paused: true, stopping: true }, { kind: "key", key: "record_paused", withElapsed: true }],
    [{ recording: true, connectionLost: true }, { kind: "key", key: "record_recording", withElapsed: true }],
    [{ stopping: true, connectionLost: true }, { kind: "key", key: "record_connection_lost" }],
    [{ closing: true, connectionLost: true, sessionOpen: true }, { kind: "key", key: "record_connection_lost" }],
    [{ stopping: true, uploadError: "x" }, { kind: "key", key: "record_finalizing_chunk" }],
    [{ finalizing: true, ready: true }, { kind: "key", key: "record_processing" }],
    [{ uploadError: "Ошибка", sessionOpen: true, ready: true }, { kind: "error", text: "Ошибка" }],
    [{ uploadError: "Ошибка", stalled: true, sessionOpen: true }, { kind: "error", text: "Ошибка" }],
    [{ stalled: true, sessionOpen: true }, { kind: "key", key: "record_upload_stalled" }],
    [{ closing: true, sessionOpen: true }, { kind: "key", key: "record_uploading" }],
    // A session nothing moves on any more waits for the user, never for a status that cannot come.
    [{ sessionOpen: true }, { kind: "key", key: "record_unfinished" }],
    [{ sessionOpen: true, ready: true }, { kind: "key", key: "record_ready" }],
    [{}, { kind: "key", key: "record_idle" }],
  ];
  for (const [facts, row] of cases) expect(recordStatusRow({ ...idle, ...facts }), JSON.stringify(facts)).toEqual(row);
});

test("a failed start: its message and its runtime issue", () => {
  const cases: Array<[unknown, string]> = [
    [new Error("no_audio"), "err_record_no_audio"],
    [{ name: "NotAllowedError", message: "Permission denied" }, "err_record_permissions"],
    [{ name: "PermissionDeniedError", message: "x" }, "err_record_permissions"],
    [new Error("record_session_failed"), "err_record_start_failed"],
    [null, "err_record_start_failed"],
  ];
  for (const [err, key] of cases) expect(startFailureKey(err), JSON.stringify(err)).toBe(key);
  const issues: Array<[string, string | null]> = [
    ["NotAllowedError: Permission denied", "record_permission"],
    ["Error: Permission dismissed", "record_permission"],
    ["TypeError: Failed to fetch", "network"],
    ["Error: no_audio", null],
  ];
  for (const [detail, issue] of issues) expect(startFailureIssue(detail), detail).toBe(issue);
});
