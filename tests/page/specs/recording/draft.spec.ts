// The unfinished session across a reload, its end at sign-out, and what the submit asks first.
import { expect, test } from "../../fixtures";
import { WEBM_HEADER, chunkEvents, diagnosticCodes, recordFor, recordStatus, startRecording, statusLine, stopRecording, storedRecordings } from "./helpers";

// Each test records, reloads or finalizes in real time on a shared machine.
test.describe.configure({ timeout: 120_000 });

test("after a reload a ready recording is finalized without recording again", async ({ page, openPage, devservice }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  await expect.poll(() => storedRecordings(page)).toEqual([expect.objectContaining({ ready: true, queued: [], sliceBytes: 0 })]);
  const [{ id: sessionId }] = await storedRecordings(page);

  await page.reload();
  await expect(statusLine(page)).toHaveText("Найдена незавершённая запись. Можно сразу запустить транскрибацию без повторной записи.");
  await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "ok");
  await expect(recordStatus(page)).toContainText("Запись готова.");
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const finalizes = (await devservice.requests("/api/recordings/")).filter((request) => request.path.endsWith("/finalize"));
  expect(finalizes.map((request) => [request.path, request.status, request.recording_access_token])).toEqual([
    [`/api/recordings/${sessionId}/finalize`, 200, true],
  ]);
  await expect.poll(() => storedRecordings(page)).toEqual([]);
});

test("a reload while recording keeps every slice on the device; the submit sends them, stops and finalizes", async ({ page, openPage, devservice }) => {
  await openPage();
  await startRecording(page);
  // Two slices' worth of real recording, so the device holds data of its own.
  await expect.poll(async () => (await storedRecordings(page))[0]?.sliceBytes ?? 0, { timeout: 20_000 }).toBeGreaterThan(1024);
  const [before] = await storedRecordings(page);
  page.on("dialog", (dialog) => void dialog.accept());
  await page.reload();
  await expect(statusLine(page)).toHaveText(
    "Найдена незавершённая запись, сохранённая на этом устройстве. Нажмите «Транскрибировать», чтобы отправить её и запустить транскрибацию, или «Сохранить на диск».",
  );
  await expect(recordStatus(page)).toHaveText("Запись не завершена. Нажмите «Транскрибировать», чтобы отправить её и запустить транскрибацию.");
  await expect(page.locator("#tsRecordSave")).toBeVisible();
  await expect(page.locator("#tsRecordStart")).toBeEnabled();
  expect(await chunkEvents(devservice)).toEqual([]);

  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const chunks = await chunkEvents(devservice);
  expect(chunks.map((chunk) => [chunk.index, chunk.head])).toEqual([[0, WEBM_HEADER]]);
  // Everything stored before the reload arrived, and whatever the recorder still wrote after it.
  expect(chunks[0].bytes).toBeGreaterThanOrEqual(before.sliceBytes);
  const [finalize] = await devservice.events("recording_finalize");
  expect([finalize.session_id, finalize.bytes]).toEqual([before.id, chunks[0].bytes]);
  await expect.poll(() => storedRecordings(page)).toEqual([]);
});

test("a session stored by the earlier page in session storage is read once; a count that is not a number reads 0", async ({ page, openPage }) => {
  await openPage();
  const storeOlder = (id: string) =>
    page.evaluate((sessionId) => {
      sessionStorage.setItem("ts_recording_session_id", sessionId);
      sessionStorage.setItem("ts_recording_access_token", "token");
      sessionStorage.setItem("ts_recording_ready", "1");
      sessionStorage.setItem("ts_recording_uploaded_chunks", "many");
      sessionStorage.setItem("ts_recording_kind", " VIDEO ");
    }, id);
  const olderKeys = () => page.evaluate(() => Object.keys(sessionStorage).filter((key) => key.startsWith("ts_recording_")));

  // An id that could not stand as one path segment is not taken back.
  await storeOlder("..");
  await page.reload();
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  expect(await olderKeys()).toEqual([]);

  await storeOlder("rec_x");
  await page.reload();
  await expect(page.locator("#tsChunkStatus")).toHaveText("Фрагментов отправлено: 0 • Последний фрагмент сохранён");
  await expect(statusLine(page)).toHaveText("Найдена незавершённая запись. Можно сразу запустить транскрибацию без повторной записи.");
  expect(await olderKeys()).toEqual([]);
  await expect.poll(() => storedRecordings(page)).toEqual([expect.objectContaining({ id: "rec_x", kind: "video", ready: true, uploaded: 0 })]);
});

test("signing out while recording abandons the session", async ({ page, openPage, devservice }) => {
  const { token } = await devservice.signIn("rec@quillo.test");
  await openPage({ token });
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsLogoutBtn").click();
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  await expect(page.locator("#tsRecordDot")).toBeHidden();
  // The stop flow that was under way ends quietly: no stop request for a forgotten session.
  await page.waitForTimeout(1000);
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  expect(await devservice.events("recording_stop")).toEqual([]);
  const late = (await devservice.requests("/api/recordings/")).filter((request) => !request.path.endsWith("/start"));
  expect(late).toEqual([]);
});

test("a submit asks for a recording first, and a pending summary is polled for", async ({ page, openPage, devservice }) => {
  const { token } = await devservice.signIn("rec@quillo.test");
  await devservice.configure({ summary_delay_ms: 1500 });
  await openPage({ token });
  await page.locator("#tsForm").evaluate((form: HTMLFormElement) => form.requestSubmit());
  await expect(statusLine(page)).toHaveText("Сначала запишите встречу.");

  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  await page.locator("#tsStartBtn").click();
  await expect(statusLine(page)).toHaveText("Текст уже готов. Формируем саммари в фоне...");
  await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 15_000 });
  await expect(page.locator("#tsSummary")).not.toHaveText("");
});

test("leaving the page while recording asks first; a finished recording does not", async ({ page, openPage }) => {
  await openPage();
  await startRecording(page);
  const asked: string[] = [];
  page.on("dialog", (dialog) => {
    asked.push(dialog.type());
    void dialog.dismiss();
  });
  // Dismissed, the warning keeps the page and its recording.
  await page.close({ runBeforeUnload: true });
  await expect.poll(() => asked).toEqual(["beforeunload"]);
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...");
  await recordFor(page);
  await stopRecording(page);
  await page.close({ runBeforeUnload: true });
  await expect.poll(() => page.isClosed()).toBe(true);
  expect(asked).toEqual(["beforeunload"]);
});

for (const moment of ["stop", "chunk"] as const) {
  const during = moment === "stop" ? "while the stop is under way" : "while a chunk is being sent";
  test(`a reload ${during} loses nothing: the submit finishes the recording`, async ({ page, openPage, devservice }) => {
    await openPage();
    page.on("dialog", (dialog) => void dialog.accept());
    await startRecording(page);
    await recordFor(page);
    await devservice.fault({ method: "POST", path: `/api/recordings/*/${moment}`, delay_ms: 4000, count: 1 });
    await page.locator(moment === "stop" ? "#tsRecordStop" : "#tsRecordPause").click();
    await expect.poll(() => diagnosticCodes(page)).toContain(moment === "stop" ? "recorder_stop" : "chunk_upload_queued");
    await page.reload();
    await expect(recordStatus(page)).toHaveText("Запись не завершена. Нажмите «Транскрибировать», чтобы отправить её и запустить транскрибацию.");
    await page.locator("#tsStartBtn").click();
    await expect(page.locator("#tsText")).not.toHaveValue("", { timeout: 15_000 });
    // A chunk the service had taken before the reload is sent again as the same bytes, which it accepts once.
    const chunks = await chunkEvents(devservice);
    expect(chunks.map((chunk) => [chunk.index, chunk.head === WEBM_HEADER])).toEqual(chunks.map((_, index) => [index, index === 0]));
    expect(chunks.length).toBeGreaterThanOrEqual(1);
    const [finalize] = await devservice.events("recording_finalize");
    expect(finalize.bytes).toBe(chunks.reduce((sum, chunk) => sum + chunk.bytes, 0));
    await expect.poll(() => storedRecordings(page)).toEqual([]);
  });
}
