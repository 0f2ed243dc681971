import { expect, test } from "@playwright/test";
import { durationClock, formatFileSize } from "../../../page/src/workflows/file-rules";
import { historyTitleWords } from "../../../page/src/workflows/history-store";
import { formatTranscriptText } from "../../../page/src/workflows/transcript-rules";

test("size labels divide by 1024 up to GB, one decimal below 10", () => {
  const cases: Array<[unknown, string]> = [
    [0, "0 B"],
    [-5, "0 B"],
    [NaN, "0 B"],
    ["12", "0 B"],
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1536, "1.5 KB"],
    [10_485_760, "10 MB"],
    [8.4 * 1024 * 1024, "8.4 MB"],
    [5 * 2 ** 40, "5120 GB"],
  ];
  for (const [bytes, label] of cases) expect(formatFileSize(bytes), String(bytes)).toBe(label);
});

test("duration clock rounds to seconds; unknown durations give null", () => {
  const cases: Array<[unknown, string | null]> = [
    [0, null],
    [Infinity, null],
    [NaN, null],
    [59.6, "1:00"],
    [245, "4:05"],
    [754, "12:34"],
    [3600, "1:00:00"],
    [3725.2, "1:02:05"],
  ];
  for (const [seconds, label] of cases) expect(durationClock(seconds), String(seconds)).toBe(label);
});

test("timecoded transcripts put every time mark on its own line", () => {
  const cases: Array<[string, string]> = [
    ["[00:00] Иван: Привет. [00:05] Анна: Добрый день.", "[00:00] Иван: Привет. \n[00:05] Анна: Добрый день."],
    ["[00:00] Иван: Привет.\n[00:05] Анна: Добрый день.", "[00:00] Иван: Привет.\n\n[00:05] Анна: Добрый день."],
    ["[00:00] Иван: Привет.\r\n[00:05] Анна: Добрый день.", "[00:00] Иван: Привет.\n\n[00:05] Анна: Добрый день."],
    ["  [01:02:03] a\n\n\n\n[01:02:09] b  ", "[01:02:03] a\n\n[01:02:09] b"],
  ];
  for (const [raw, shown] of cases) expect(formatTranscriptText(raw), JSON.stringify(raw)).toBe(shown);
});

test("without time marks the text is laid out by speakers", () => {
  const cases: Array<[string | null | undefined, string]> = [
    [undefined, ""],
    ["  \r\n ", ""],
    ["Привет всем. Иван: начнём. Анна: да", "Привет всем.\n\nИван: начнём.\n\nАнна: да"],
    ["Иван: начнём Анна: да", "Иван: начнём \nАнна: да"],
    ["Иван:    начнём", "Иван: начнём"],
    ["Иван:\nначнём", "Иван: начнём"],
    ["Ivan:start. Anna: ok", "Ivan: start.\n\nAnna: ok"],
    ["ИВАН: привет. A: да", "ИВАН: привет. A: да"],
  ];
  for (const [raw, shown] of cases) expect(formatTranscriptText(raw), JSON.stringify(raw)).toBe(shown);
});

test("blocks longer than 260 code units break after every sentence", () => {
  // Fifteen sentences of 25 code units with blanks between them: 389 units in one block.
  const sentence = "Это короткое предложение."; // 25 units
  const long = Array(15).fill(sentence).join(" ");
  expect(long.length).toBeGreaterThan(260);
  expect(formatTranscriptText(long)).toBe(Array(15).fill(sentence).join("\n"));

  const exact = (sentence + " ").repeat(10).slice(0, 258) + "ok"; // 260 units
  expect(exact.length).toBe(260);
  expect(formatTranscriptText(exact)).toBe(exact.trim());
  // Code units, not characters: an emoji counts twice and tips 259 characters over the limit.
  const emoji = "😀" + "Да. ".repeat(64) + "x"; // 2 + 256 + 1 = 259 units
  expect(formatTranscriptText(emoji + "y")).toBe(emoji + "y");
  expect(formatTranscriptText(emoji + "yz")).toContain("Да.\nДа.");
});

test("history titles are the first three words joined by single blanks", () => {
  const cases: Array<[string, string]> = [
    ["  один   два\n\nтри четыре", "один два три"],
    ["слово", "слово"],
    ["   ", ""],
  ];
  for (const [text, title] of cases) expect(historyTitleWords(text), JSON.stringify(text)).toBe(title);
});
