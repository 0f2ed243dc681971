// A start that cannot open its session, and the panel redrawn in another language.
import { expect, test } from "../../fixtures";
import type { FaultSpec } from "../../devservice-process";
import { diagnosticCodes, recordFor, recordStatus, startRecording, statusLine, stopRecording } from "./helpers";

const START_PATH = "/api/recordings/start";

const CASES: Array<{ name: string; fault: FaultSpec; message: string; requests: number; hint: string | null }> = [
  {
    name: "a start the service refuses twice",
    fault: { method: "POST", path: START_PATH, status: 503, detail: "Service busy" },
    message: "Не удалось запустить запись встречи. Диагностика: Error: Service busy",
    requests: 2,
    hint: null,
  },
  {
    name: "a start answered without a session id",
    fault: { method: "POST", path: START_PATH, status: 200, body: "{}" },
    message: "Не удалось запустить запись встречи. Диагностика: Error: record_session_failed",
    requests: 1,
    hint: null,
  },
  {
    name: "a start whose connection drops on both attempts",
    fault: { method: "POST", path: START_PATH, drop: true },
    message: "Не удалось запустить запись встречи. Диагностика: TypeError: Failed to fetch",
    requests: 2,
    hint: "Похоже на сетевой обрыв",
  },
];

for (const { name, fault, message, requests, hint } of CASES) {
  test(`${name} ends as a start failure`, async ({ page, openPage, devservice }) => {
    await openPage();
    await devservice.fault(fault);
    await page.locator("#tsRecordStart").click();
    await expect(statusLine(page)).toHaveText(message);
    await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
    await expect(page.locator("#tsRecordStart")).toBeEnabled();
    expect((await diagnosticCodes(page)).filter((code) => code === "recording_request_retry")).toHaveLength(requests - 1);
    const sent = (await devservice.requests(START_PATH)).length;
    // Chromium silently sends a request again when a connection it opened ahead of time closes unanswered.
    if (fault.drop) expect(sent).toBeGreaterThanOrEqual(requests);
    else expect(sent).toBe(requests);
    type Report = { title: string; route: string; context: Record<string, unknown> };
    const startReport = async () =>
      (await devservice.events("frontend_error")).map((event) => event.report as Report).find((entry) => entry.title === "Meeting recording start failed");
    // The report travels by beacon: it reaches the service some time after the message is shown.
    await expect.poll(startReport).toBeTruthy();
    const report = await startReport();
    expect(report?.route).toBe("/recording/start");
    expect(report?.context).toMatchObject({ browser_family: "other", mode: "audio" });
    expect(Array.isArray(report?.context.diagnostics)).toBe(true);
    if (hint) await expect(page.locator("#tsAssistantTitle")).toHaveText(hint);
    else await expect(page.locator("#tsAssistantCard")).toBeHidden();
  });
}

test("a language switch redraws the hint, the status and the pause button", async ({ page, openPage }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsRecordPause").click();
  await page.locator('.ts__langbtn[data-lang="en"]').click();
  await expect(page.locator("#tsRecordHint")).toHaveText("Record a meeting from a browser tab, then send the recording for transcription.");
  await expect(page.locator("#tsRecordPause")).toHaveText("Resume");
  await expect(recordStatus(page)).toContainText("The meeting recording is paused. 00:0");
  await page.locator('.ts__langbtn[data-lang="ru"]').click();
  await stopRecording(page);
});
