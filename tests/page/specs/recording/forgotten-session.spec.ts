// A recording kept on the device whose session the service has forgotten (it restarted, or the
// session expired): nothing is deleted unasked; its pieces go up as a new file transcription.
import type { Page } from "@playwright/test";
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

interface KeptPiece {
  bytes: number;
  /** Opens with a WebM header (a recorder instance's start) rather than continuing one. */
  header: boolean;
  /** Its chunk index when it was closed and queued; open pieces have none. */
  index?: number;
}

/** A recording the page left on this device, written as the page writes it, for a session the service never knew. */
async function keepRecording(page: Page, pieces: KeptPiece[]): Promise<void> {
  await page.evaluate(
    (kept) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open("quillo-recording", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction(["sessions", "slices"], "readwrite");
          const queued = kept.flatMap((piece, number) => (piece.index === undefined ? [] : [{ piece: number, index: piece.index, type: "audio/webm" }]));
          tx.objectStore("sessions").put({ id: "rec_gone", accessToken: "token", kind: "audio", mimeType: "audio/webm", nextIndex: queued.length,
            uploaded: 0, ready: false, queued, savedToDisk: false, updatedAt: Date.now() });
          kept.forEach((piece, number) => {
            const bytes = new Uint8Array(piece.bytes).fill(number + 1);
            if (piece.header) bytes.set([0x1a, 0x45, 0xdf, 0xa3]);
            tx.objectStore("slices").put({ sessionId: "rec_gone", piece: number, seq: 0, blob: new Blob([bytes], { type: "audio/webm" }) });
          });
          tx.oncomplete = () => resolve();
          tx.onerror = () => reject(tx.error);
        };
      }),
    pieces,
  );
}

test("a large piece goes up as a chunked upload; a piece that continues one the service had stays on the device", async ({ page, openPage, devservice }) => {
  await openPage();
  const large = 25 * 1024 * 1024;
  await keepRecording(page, [
    { bytes: 2048, header: false, index: 0 },
    { bytes: large, header: true, index: 1 },
    { bytes: 4096, header: true },
  ]);
  await page.reload();
  await page.locator("#tsStartBtn").click();
  await expect(recordStatus(page)).toContainText("Сервис больше не знает эту запись.");
  await page.locator("#tsRecordSendFiles").click();
  await expect(statusLine(page)).toHaveText(
    "Части записи отправлены как новые транскрибации: 2. Оставшаяся часть продолжает фрагмент, который сервис уже получил, и сама по себе не воспроизводится: она сохранена на этом устройстве, нажмите «Сохранить на диск».",
    { timeout: 60_000 },
  );
  const chunks = await devservice.events("file_chunk");
  expect(chunks.map((chunk) => [chunk.index, chunk.head === WEBM_HEADER])).toEqual([[0, true], [1, false], [2, false], [3, false]]);
  const uploads = await devservice.events("file_upload");
  expect(uploads.map((upload) => [upload.name, upload.head, upload.bytes])).toEqual([
    ["meeting-audio-chunk-000001.webm", WEBM_HEADER, large],
    ["meeting-audio-chunk-000002.webm", WEBM_HEADER, 4096],
  ]);
  await expect.poll(() => storedRecordings(page)).toEqual([expect.objectContaining({ id: "rec_gone", queued: [0], sliceBytes: 2048 })]);
  await expect(page.locator("#tsRecordSave")).toBeVisible();
});
