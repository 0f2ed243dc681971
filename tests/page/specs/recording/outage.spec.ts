// Outages of the service while a meeting is recorded: the recording goes on, the chunks wait on the
// device in order, and they go up once the service answers again; when it does not answer for long
// after the stop, the user may try again.
import { expect, test } from "../../fixtures";
import { watchPageErrors } from "../hostile/failing-service";
import { chunkEvents, chunkStatus, linesTaken, recordFor, recordStatus, startRecording, statusLine, stopRecording, storedRecordings, waitForChunks } from "./helpers";

const ROTATION_MS = 240_000;
const LOST = "Связь с сервисом потеряна. Запись сохраняется на этом устройстве и будет отправлена, когда связь вернётся.";
const STALLED =
  "Связь с сервисом так и не вернулась. Запись сохранена на этом устройстве: нажмите «Транскрибировать», чтобы попробовать снова, или «Сохранить на диск».";

test("a 20-minute meeting through a 5-minute outage in its middle arrives complete and in order", async ({ page, openPage, devservice }) => {
  test.setTimeout(240_000);
  const pageErrors = watchPageErrors(page);
  await page.clock.install();
  await openPage();
  await startRecording(page);
  for (let rotation = 1; rotation <= 2; rotation += 1) {
    await recordFor(page);
    await page.clock.fastForward(ROTATION_MS);
    await waitForChunks(devservice, rotation);
  }

  // Minute 9: the service is gone (every connection drops) until minute 14.
  await page.clock.fastForward(60_000);
  await devservice.fault({ path: "/api/recordings/**", drop: true });
  await recordFor(page);
  await page.clock.fastForward(3 * 60_000);
  await expect(statusLine(page)).toHaveText(LOST, { timeout: 15_000 });
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
  await expect(chunkStatus(page)).toContainText(LOST);
  // Unlike progress, a lost connection is never cut short.
  expect(await linesTaken(chunkStatus(page))).toBeGreaterThan(1);
  await expect(recordStatus(page)).toContainText(/Идёт запись встречи\.\.\. 12:\d\d/);
  await page.clock.fastForward(2 * 60_000);
  expect((await chunkEvents(devservice)).length).toBe(2);

  // Minute 14: it answers again; the chunk kept meanwhile goes up before the next ones.
  await devservice.clearFaults();
  await recordFor(page);
  await page.clock.fastForward(2 * 60_000);
  await waitForChunks(devservice, 4);
  await expect(page.locator("#tsChunkStatus")).not.toContainText(LOST);
  await recordFor(page);
  await page.clock.fastForward(ROTATION_MS);
  await waitForChunks(devservice, 5);
  await expect(recordStatus(page)).toContainText(/Идёт запись встречи\.\.\. 20:\d\d/);
  await recordFor(page);
  await stopRecording(page);

  const chunks = await chunkEvents(devservice);
  expect(chunks.map((chunk) => chunk.index)).toEqual(chunks.map((_, index) => index));
  expect(chunks.length).toBeGreaterThanOrEqual(6);
  const [stop] = await devservice.events("recording_stop");
  expect(stop.chunks).toBe(chunks.length);
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const [finalize] = await devservice.events("recording_finalize");
  expect(finalize.bytes).toBe(chunks.reduce((sum, chunk) => sum + chunk.bytes, 0));
  await expect.poll(() => storedRecordings(page)).toEqual([]);
  expect(pageErrors).toEqual([]);
});

test("a stop the service does not answer for long is kept; the submit tries again and finishes", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await devservice.fault({ method: "POST", path: "/api/recordings/*/stop", status: 503, detail: "Service overloaded" });
  await page.locator("#tsRecordStop").click();
  await expect(recordStatus(page)).toHaveText(LOST, { timeout: 15_000 });
  await expect(page.locator("#tsRecordStart")).toBeDisabled();
  await expect(page.locator("#tsStartBtn")).toBeDisabled();

  // The queue keeps trying by itself for ten minutes after the stop, then leaves it to the user.
  await page.clock.fastForward(11 * 60_000);
  await expect(recordStatus(page)).toHaveText(STALLED, { timeout: 15_000 });
  await expect(statusLine(page)).toHaveText(STALLED);
  await expect(page.locator("#tsStartBtn")).toBeEnabled();
  expect(await devservice.events("recording_stop")).toEqual([]);

  await devservice.clearFaults();
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("", { timeout: 15_000 });
  expect(await devservice.events("recording_stop")).toHaveLength(1);
  expect(await devservice.events("recording_finalize")).toHaveLength(1);
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
});
