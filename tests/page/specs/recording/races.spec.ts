// State races that once lost a recording without a word: a second start during the stop or the
// finalize, late answers after a sign-out, recorder instances that end (also during a pause) or
// cannot be made, a pause withdrawn before the recorder took it, a mode switch during the start,
// a refused sign-in token, and a session id that is not a plain word.
import type { Page } from "@playwright/test";
import { expect, test } from "../../fixtures";
import { WEBM_HEADER, chunkEvents, diagnosticCodes, recordFor, recordStatus, startRecording, statusLine, stopRecording, waitForChunks } from "./helpers";

// Each test records, reloads or finalizes in real time on a shared machine.
test.describe.configure({ timeout: 120_000 });

const STOPPING = "Останавливаем запись и сохраняем последний фрагмент. Не закрывайте страницу, это может занять до 30-60 секунд.";

/** Every recorder the page makes is kept in `window.__recorders`; `__refuseRecorders` makes the next ones fail. */
async function watchRecorders(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const Native = window.MediaRecorder;
    const made: MediaRecorder[] = [];
    const scope = window as unknown as { __recorders: MediaRecorder[]; __refuseRecorders: boolean };
    scope.__recorders = made;
    scope.__refuseRecorders = false;
    function Watched(stream: MediaStream, options?: MediaRecorderOptions): MediaRecorder {
      if (scope.__refuseRecorders) throw new DOMException("no recorder", "NotSupportedError");
      const recorder = new Native(stream, options);
      made.push(recorder);
      return recorder;
    }
    Watched.prototype = Native.prototype;
    Watched.isTypeSupported = (type: string) => Native.isTypeSupported(type);
    window.MediaRecorder = Watched as unknown as typeof MediaRecorder;
  });
}

test("Start is refused from the stop until the session is finished", async ({ page, openPage, devservice }) => {
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await devservice.fault({ method: "POST", path: "/api/recordings/*/stop", delay_ms: 3000, count: 1 });
  await page.locator("#tsRecordStop").click();
  await expect(recordStatus(page)).toHaveText(STOPPING);
  await expect(page.locator("#tsRecordStart")).toBeDisabled();
  await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });
  await expect(page.locator("#tsRecordStart")).toBeEnabled();

  await devservice.fault({ method: "POST", path: "/api/recordings/*/finalize", delay_ms: 3000, count: 1 });
  await page.locator("#tsStartBtn").click();
  await expect(recordStatus(page)).toHaveText(/^Обрабатываем запись встречи\./);
  await expect(page.locator("#tsRecordStart")).toBeDisabled();
  await expect(page.locator("#tsText")).not.toHaveValue("", { timeout: 15_000 });
  await expect(page.locator("#tsRecordStart")).toBeEnabled();
  expect((await devservice.requests("/api/recordings/start")).length).toBe(1);
});

test("a sign-out ends the chunk upload under way; its late answer writes nothing", async ({ page, openPage, devservice }) => {
  const { token } = await devservice.signIn("rec@quillo.test");
  await openPage({ token });
  await startRecording(page);
  await recordFor(page);
  await devservice.fault({ method: "POST", path: "/api/recordings/*/chunk", delay_ms: 2000, count: 1 });
  // Watched from before the pause: on a slow machine the answer can come before the check below.
  const isChunk = (request: { url(): string }) => request.url().endsWith("/chunk");
  const chunkSettled = Promise.race([page.waitForEvent("requestfinished", isChunk), page.waitForEvent("requestfailed", isChunk)]);
  await page.locator("#tsRecordPause").click();
  await expect.poll(() => diagnosticCodes(page)).toContain("chunk_upload_queued");
  await page.locator("#tsLogoutBtn").click();
  await expect(statusLine(page)).toHaveText("Вы вышли");
  // The page's own request ends (answered or aborted): any late answer has been handed to the page by then.
  await chunkSettled;
  await expect.poll(async () => (await devservice.requests("/api/recordings/")).filter((request) => request.path.endsWith("/chunk")).length).toBe(1);
  await expect(statusLine(page)).toHaveText("Вы вышли");
  await expect(page.locator("#tsChunkStatus")).toBeHidden();
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
});

test("a recorder instance that ends by itself is replaced, and the recording still stops and is ready", async ({ page, openPage, devservice }) => {
  await watchRecorders(page);
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await recordFor(page);
  // The newest recorder is the meeting's; an earlier one may be the page's probe of the engine.
  await page.evaluate(() => (window as unknown as { __recorders: MediaRecorder[] }).__recorders.at(-1)?.stop());
  await recordFor(page);
  await page.clock.fastForward(240_000);
  await recordFor(page);
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...");
  await stopRecording(page);
  const chunks = await chunkEvents(devservice);
  expect(chunks.map((chunk) => [chunk.index, chunk.head])).toEqual(chunks.map((_, index) => [index, WEBM_HEADER]));
  expect(chunks.length).toBeGreaterThanOrEqual(2);
  expect(await diagnosticCodes(page)).toContain("recorder_ended");
});

/** The state of the newest recorder made, and how many were made. */
const newestRecorder = (page: Page) =>
  page.evaluate(() => {
    const made = (window as unknown as { __recorders: MediaRecorder[] }).__recorders;
    return { made: made.length, state: made.at(-1)?.state };
  });

test("a Resume before the recorder has taken the pause withdraws it: the recorder records on, as the screen says", async ({ page, openPage }) => {
  await watchRecorders(page);
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.evaluate(() => {
    const button = document.querySelector<HTMLButtonElement>("#tsRecordPause");
    button?.click();
    button?.click();
  });
  await expect(page.locator("#tsRecordPause")).toHaveText("Пауза");
  // Past the longest a pause waits for the mixer: a pause still standing would be taken by now.
  await page.clock.runFor(2_000);
  expect((await newestRecorder(page)).state).toBe("recording");
  const codes = await diagnosticCodes(page);
  expect(codes).toContain("recorder_pause_withdrawn");
  expect(codes).not.toContain("recorder_paused");
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...");
  // The rotation timer runs again.
  await page.clock.fastForward(240_000);
  await expect.poll(() => diagnosticCodes(page)).toContain("recorder_rotate");
  await stopRecording(page);
});

test("an instance that ends during a pause is replaced by one that stays paused until Resume", async ({ page, openPage }) => {
  await watchRecorders(page);
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsRecordPause").click();
  await expect.poll(() => diagnosticCodes(page)).toContain("recorder_paused");
  const { made } = await newestRecorder(page);
  await page.evaluate(() => (window as unknown as { __recorders: MediaRecorder[] }).__recorders.at(-1)?.stop());
  await expect.poll(() => newestRecorder(page)).toEqual({ made: made + 1, state: "paused" });
  await expect(page.locator("#tsRecordPause")).toHaveText("Продолжить");
  await expect(recordStatus(page)).toContainText("Запись встречи на паузе.");
  await page.locator("#tsRecordPause").click();
  await expect.poll(() => newestRecorder(page)).toEqual({ made: made + 1, state: "recording" });
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...");
  await recordFor(page);
  await stopRecording(page);
});

test("a rotation whose new recorder cannot be made ends the recording as a stop, keeping what was recorded", async ({ page, openPage, devservice }) => {
  await watchRecorders(page);
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  await page.clock.install();
  await openPage();
  await startRecording(page);
  await recordFor(page);
  await page.evaluate(() => void ((window as unknown as { __refuseRecorders: boolean }).__refuseRecorders = true));
  await page.clock.fastForward(240_000);
  await expect(recordStatus(page)).toContainText("Запись готова.", { timeout: 15_000 });
  await expect(statusLine(page)).toHaveText("Браузер прервал запись. Всё записанное до этого сохранено и будет отправлено.");
  const [chunk] = await waitForChunks(devservice, 1);
  expect([chunk.index, chunk.head]).toEqual([0, WEBM_HEADER]);
  expect(await devservice.events("recording_stop")).toHaveLength(1);
  const live = await page.evaluate(() =>
    (window as unknown as { __recorders: MediaRecorder[] }).__recorders[0].stream.getTracks().filter((track) => track.readyState === "live").length,
  );
  expect(live).toBe(0);
  expect(pageErrors).toEqual([]);
});

test("leaving record mode is refused while a start is under way", async ({ page, openPage, devservice }) => {
  await openPage();
  // The session request is held back, so the switch surely comes while the start waits for it.
  await devservice.fault({ method: "POST", path: "/api/recordings/start", delay_ms: 6000, count: 1 });
  await page.locator("#tsRecordStart").click();
  await expect(recordStatus(page)).toHaveText("Запрашиваем доступ к записи...");
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await expect(statusLine(page)).toHaveText("Сначала остановите запись.");
  await expect(page.locator('.ts__toggleBtn[data-mode="record"]')).toHaveClass(/ts__btn--primary/);
  await expect(page.locator("#tsRecordWrap")).toBeVisible();
  await expect(recordStatus(page)).toContainText("Идёт запись встречи...", { timeout: 20_000 });
  await expect(page.locator("#tsRecordStop")).toBeVisible();
  // A stop straight after the start would rightly end as an empty recording.
  await recordFor(page);
  await stopRecording(page);
});

test("a stored sign-in token the service refuses gives way to the session's access token", async ({ page, openPage, devservice }) => {
  await openPage({ token: "token-the-service-forgot" });
  await startRecording(page);
  await recordFor(page);
  await stopRecording(page);
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const requests = await devservice.requests("/api/recordings/");
  const seen = requests.map((request) => [request.path.split("/").pop(), request.status, request.authorization, request.recording_access_token]);
  expect(seen).toEqual([
    ["start", 200, true, false],
    ["chunk", 401, true, false],
    ["chunk", 200, false, true],
    ["stop", 200, false, true],
    ["finalize", 200, false, true],
  ]);
});

test("the session id goes into the path encoded, as one segment", async ({ page, openPage, devservice }) => {
  await openPage();
  const body = JSON.stringify({ session_id: "rec/../x?y", access_token: "t" });
  await devservice.fault({ method: "POST", path: "/api/recordings/start", status: 200, body, count: 1 });
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsRecordPause").click();
  await expect(page.locator("#tsChunkStatus")).toContainText("Recording session not found", { timeout: 15_000 });
  const paths = (await devservice.requests("/api/recordings/")).map((request) => request.path + request.query);
  expect(paths).toEqual(["/api/recordings/start", "/api/recordings/rec%2F..%2Fx%3Fy/chunk"]);
  await expect(page.locator("#tsAssistantTitle")).toHaveText("Сессия записи потерялась");
});
