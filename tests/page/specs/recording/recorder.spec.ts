// A real MediaRecorder over Chromium's fake devices, rotated by Playwright's clock.
import { expect, test } from "../../fixtures";
import { WEBM_HEADER, chunkEvents, chunkStatus, diagnosticCodes, linesTaken, recordFor, recordStatus, startRecording, statusLine, stopRecording, waitForChunks } from "./helpers";

test("a 10-minute audio recording goes up as self-contained chunks in order, then is transcribed", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await expect(page.locator("#tsRecordDot")).toBeVisible();
  await expect(page.locator("#tsStartBtn")).toBeDisabled();

  await recordFor(page);
  await page.clock.fastForward(240_000);
  await waitForChunks(devservice, 1);
  await recordFor(page);
  await page.clock.fastForward(240_000);
  await waitForChunks(devservice, 2);
  await recordFor(page);
  await page.clock.fastForward(120_000);
  // The clock also runs in real time, so a busy machine adds its seconds.
  await expect(recordStatus(page)).toContainText(/Идёт запись встречи\.\.\. 10:\d\d/);
  await stopRecording(page);

  const chunks = await chunkEvents(devservice);
  expect(chunks.slice(0, 3).map((chunk) => [chunk.index, chunk.name, chunk.head])).toEqual([
    [0, "meeting-audio-chunk-000000.webm", WEBM_HEADER],
    [1, "meeting-audio-chunk-000001.webm", WEBM_HEADER],
    [2, "meeting-audio-chunk-000002.webm", WEBM_HEADER],
  ]);
  // Only a remainder of the stop that reaches the minimum size becomes chunk 3, without a header.
  for (const extra of chunks.slice(3)) expect([extra.index, extra.head === WEBM_HEADER, extra.bytes >= 1024]).toEqual([3, false, true]);
  expect(await devservice.events("recording_stop")).toHaveLength(1);
  // Everything is saved: no line says the fragments still are being saved.
  await expect(page.locator("#tsActionStatus")).toBeHidden();
  await expect(page.locator("#tsRecordName")).toHaveText(/^meeting-audio-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.webm$/);
  await expect(page.locator("#tsStartBtn")).toBeEnabled();

  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  await expect(page.locator("#tsActionStatusText")).toHaveText("Готово ✅");
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
  const [finalize] = await devservice.events("recording_finalize");
  expect(finalize.bytes).toBe(chunks.reduce((sum, chunk) => sum + chunk.bytes, 0));
  expect(await page.evaluate(() => sessionStorage.getItem("ts_recording_session_id"))).toBeNull();
});

test("pause uploads the data so far at once; resume goes on with the same file and a full rotation period", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.clock.fastForward(200_000);
  await page.locator("#tsRecordPause").click();
  const [flushed] = await waitForChunks(devservice, 1);
  expect([flushed.index, flushed.head]).toEqual([0, WEBM_HEADER]);
  await expect(page.locator("#tsRecordPause")).toHaveText("Продолжить");
  await expect(recordStatus(page)).toContainText("Запись встречи на паузе. 03:2");
  await expect(page.locator("#tsRecordDot")).toBeVisible();
  await expect(page.locator("#tsRecordStop")).toBeEnabled();

  // A paused recorder has no rotation: the 240 s tick that was due passes without a new instance.
  await page.clock.fastForward(240_000);
  await page.locator("#tsRecordPause").click();
  await expect(page.locator("#tsRecordPause")).toHaveText("Пауза");
  await recordFor(page);
  await page.clock.fastForward(200_000);
  expect(await diagnosticCodes(page)).not.toContain("recorder_rotate");
  await page.clock.fastForward(40_000);
  const chunks = await waitForChunks(devservice, 2);
  // The instance that was paused ends at this rotation: its data continues chunk 0 without a header.
  expect([chunks[1].index, chunks[1].head === WEBM_HEADER]).toEqual([1, false]);
  await expect.poll(() => diagnosticCodes(page)).toContain("recorder_rotate");
  await stopRecording(page);
});

test("stop pressed during a pause still ends ready", async ({ page, openPage, devservice }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsRecordPause").click();
  await expect(page.locator("#tsRecordPause")).toHaveText("Продолжить");
  await waitForChunks(devservice, 1);
  // Chromium answers the flush of a paused recorder with an empty piece, which fails nothing.
  await stopRecording(page);
  await expect(page.locator("#tsChunkStatus")).toContainText("Последний фрагмент сохранён");
  await expect(page.locator("#tsStartBtn")).toBeEnabled();
});

test("video recordings rotate every 60 s and name their chunks as video", async ({ page, openPage, devservice }) => {
  // Chromium's VP9 encoder here yields no frames under load; the browser offers VP8 instead.
  await page.addInitScript(() => {
    const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
    MediaRecorder.isTypeSupported = (type: string) => !type.includes("vp9") && supported(type);
  });
  await page.clock.install();
  await openPage();
  await page.locator('input[name="tsRecordKind"][value="video"]').check();
  await startRecording(page);
  // The video encoder may need several seconds for its first frames; until then every rotation
  // yields a piece under the size floor, which takes no index.
  test.slow();
  for (let rotation = 0; rotation < 10 && (await chunkEvents(devservice)).length === 0; rotation += 1) {
    await recordFor(page, 3000);
    await page.clock.fastForward(60_000);
    await page.waitForTimeout(1000);
  }
  const [first] = await waitForChunks(devservice, 1);
  expect([first.index, first.name, first.head]).toEqual([0, "meeting-video-chunk-000000.webm", WEBM_HEADER]);
  await recordFor(page, 3000);
  await stopRecording(page);
  await expect(page.locator("#tsRecordName")).toHaveText(/^meeting-video-.*\.webm$/);
});

test("while recording: the elapsed minutes are never cut, and leaving record mode is refused", async ({ page, openPage }) => {
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await expect(page.locator("#tsRecordStart")).toHaveAttribute("data-state", "recording");
  await expect(page.locator("#tsRecordStart")).toBeDisabled();
  await page.clock.fastForward(6_000_000);
  await expect(recordStatus(page)).toHaveText(/^Идёт запись встречи\.\.\. 100:0\d$/);
  // The elapsed time ticks in a box of its own, which grew with its third digit of minutes.
  const clock = recordStatus(page).locator(".ts__record-clock");
  await expect(clock).toHaveText(/^100:0\d$/);
  const digitsFit = await clock.evaluate((box) => {
    const digits = document.createRange();
    digits.selectNodeContents(box);
    return digits.getBoundingClientRect().width <= box.getBoundingClientRect().width;
  });
  expect(digitsFit).toBe(true);

  for (const mode of ["file", "link"]) {
    await page.locator(`.ts__toggleBtn[data-mode="${mode}"]`).click();
    await expect(statusLine(page)).toHaveText("Сначала остановите запись.");
    await expect(page.locator("#tsActionStatus")).toHaveAttribute("data-tone", "error");
    await expect(page.locator("#tsRecordWrap")).toBeVisible();
  }
  await expect(page.locator("#tsStartBtn")).toBeDisabled();
  await stopRecording(page);
});

test("the chunk line keeps to one line on a narrow window, with the whole text in its tooltip", async ({ page, openPage }) => {
  await page.setViewportSize({ width: 420, height: 800 });
  await openPage();
  await startRecording(page);
  const line = chunkStatus(page);
  await expect(line).toContainText("Диагностика: ");
  expect(await linesTaken(line)).toBe(1);
  // Read at once: a slice every 4 s brings a new diagnostic.
  const { cut, tooltipIsText } = await line.evaluate((node: HTMLElement) => ({
    cut: node.scrollWidth > node.clientWidth,
    tooltipIsText: node.title === node.textContent,
  }));
  expect(cut).toBe(true);
  expect(tooltipIsText).toBe(true);
  await stopRecording(page);
});

// An engine whose MediaRecorder claims WebM yet hands out no data must still record, through the
// page's own encoder; an engine whose MediaRecorder works keeps it.
for (const { engine, delivers } of [
  { engine: "a MediaRecorder that records", delivers: true },
  { engine: "a MediaRecorder that claims WebM and delivers nothing", delivers: false },
]) {
  test(`with ${engine}, the recording arrives as WebM chunks`, async ({ page, openPage, devservice }) => {
    await page.addInitScript((delivers) => {
      const counted = window as unknown as { __mediaRecorders: number };
      counted.__mediaRecorders = 0;
      class CountedRecorder extends MediaRecorder {
        constructor(stream: MediaStream, options?: MediaRecorderOptions) {
          super(stream, options);
          counted.__mediaRecorders += 1;
          if (!delivers) this.addEventListener("dataavailable", (event) => event.stopImmediatePropagation());
        }
      }
      window.MediaRecorder = CountedRecorder;
    }, delivers);
    await openPage();
    await startRecording(page);
    await recordFor(page, 3000);
    await stopRecording(page);

    const [first] = await chunkEvents(devservice);
    expect([first.index, first.name, first.head, first.bytes > 1024]).toEqual([0, "meeting-audio-chunk-000000.webm", WEBM_HEADER, true]);
    // The probe is one recorder; the recording proper adds its own only where it delivers.
    const made = await page.evaluate(() => (window as unknown as { __mediaRecorders: number }).__mediaRecorders);
    expect(delivers ? made >= 2 : made === 1).toBe(true);
    expect((await diagnosticCodes(page)).includes("recorder_probe_empty")).toBe(!delivers);
  });
}
