// A recording kept on the device whose session the service has forgotten (it restarted, or the
// session expired): nothing is deleted unasked; its pieces go up as a new file transcription.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "../../fixtures";
import { WEBM_HEADER, chunkEvents, openProfile, recordStatus, startRecording, statusLine, storedRecordings } from "./helpers";

test("the pieces of a forgotten session are sent as a new file; a failed send keeps them", async ({ devservice }) => {
  // Two browser starts and a recording in real time on a loaded machine.
  test.setTimeout(240_000);
  await devservice.reset();
  const profile = mkdtempSync(join(tmpdir(), "quillo-forgotten-"));
  try {
    let { context, page } = await openProfile(profile, devservice.url);
    const keptBytes = async () => (await storedRecordings(page))[0]?.sliceBytes ?? 0;
    await page.goto(devservice.url + "/");
    // No chunk gets through: everything recorded stays on the device.
    await devservice.fault({ method: "POST", path: "/api/recordings/*/chunk", status: 503 });
    await startRecording(page);
    await expect.poll(keptBytes, { timeout: 20_000 }).toBeGreaterThan(1024);
    // The pause cuts the first piece; after the resume the same recorder goes on, so the second
    // piece continues the first one's file and has no header of its own.
    await page.locator("#tsRecordPause").click();
    await expect.poll(() => storedRecordings(page)).toEqual([expect.objectContaining({ queued: [0] })]);
    const atPause = await keptBytes();
    await page.locator("#tsRecordPause").click();
    await expect.poll(keptBytes, { timeout: 20_000 }).toBeGreaterThan(atPause + 1024);
    await context.close();

    await devservice.forgetRecordings();
    await devservice.clearFaults();
    ({ context, page } = await openProfile(profile, devservice.url));
    await page.goto(devservice.url + "/");
    await expect(statusLine(page)).toContainText("Найдена незавершённая запись, сохранённая на этом устройстве.");
    const [kept] = await storedRecordings(page);
    await page.locator("#tsStartBtn").click();
    await expect(recordStatus(page)).toContainText("Сервис больше не знает эту запись.");
    await expect(page.locator("#tsRecordSave")).toBeVisible();
    expect(await chunkEvents(devservice)).toEqual([]);

    await devservice.fault({ method: "POST", path: "/api/transcribe/file", status: 500, detail: "Busy", count: 1 });
    await page.locator("#tsRecordSendFiles").click();
    await expect(statusLine(page)).toContainText("Не удалось отправить часть записи. Неотправленные части сохранены на этом устройстве");
    expect(await storedRecordings(page)).toEqual([kept]);
    await expect(page.locator("#tsRecordSendFiles")).toBeEnabled();

    await page.locator("#tsRecordSendFiles").click();
    await expect(statusLine(page)).toHaveText("Части записи отправлены как новые транскрибации: 1.");
    const uploads = await devservice.events("file_upload");
    expect(uploads.map((upload) => [upload.name, upload.head, upload.bytes])).toEqual([["meeting-audio-chunk-000000.webm", WEBM_HEADER, kept.sliceBytes]]);
    await expect(page.locator("#tsText")).not.toHaveValue("");
    await expect.poll(() => storedRecordings(page)).toEqual([]);
    await expect(page.locator("#tsRecordSendFiles")).toBeHidden();
    await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
    await context.close();
  } finally {
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
