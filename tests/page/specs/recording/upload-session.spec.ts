// The recording upload session against the stand-in service: retries, the failed chain, the
// chunk size floor, authorization headers and the finalize.
import type { Page } from "@playwright/test";
import type { DevService } from "../../devservice-process";
import { expect, test } from "../../fixtures";
import { chunkEvents, diagnosticCodes, recordFor, recordStatus, startRecording, statusLine, stopRecording, storedRecordings, waitForChunks } from "./helpers";
import { openRecordingProbe, type ProbeWindow } from "./probe";

const CHUNK_PATH = "/api/recordings/*/chunk";

/** Records until a pause flushes chunk 0. */
async function recordFirstChunk(page: Page): Promise<void> {
  await startRecording(page);
  await recordFor(page);
  await page.locator("#tsRecordPause").click();
}

async function chunkRequests(devservice: DevService) {
  return (await devservice.requests("/api/recordings/")).filter((request) => request.path.endsWith("/chunk"));
}

const RETRY_CASES: Array<[number, boolean]> = [
  [409, true],
  [425, true],
  [429, true],
  [503, true],
  [400, false],
  [401, false],
  [403, false],
  [404, false],
];

const REFUSED = "Сервис не принял запись. Всё, что не удалось отправить, сохранено на этом устройстве: нажмите «Сохранить на диск».";
const FORGOTTEN =
  "Сервис больше не знает эту запись. Всё, что не удалось отправить, сохранено на этом устройстве: нажмите «Отправить как файлы», чтобы транскрибировать части как новые файлы, или «Сохранить на диск».";

for (const [status, retried] of RETRY_CASES) {
  test(`a chunk answered ${status} is ${retried ? "retried" : "not retried"}`, async ({ page, openPage, devservice }) => {
    await openPage();
    await devservice.fault({ method: "POST", path: CHUNK_PATH, status, detail: `refused ${status}`, count: 2 });
    await recordFirstChunk(page);
    if (retried) {
      const [chunk] = await waitForChunks(devservice, 1);
      expect(chunk.index).toBe(0);
      expect((await chunkRequests(devservice)).map((request) => request.status)).toEqual([status, status, 200]);
      await stopRecording(page);
      return;
    }
    // A refusal no retry can change ends the sending, not the meeting: the recorder goes on.
    // A session the service no longer knows (404) offers its pieces as new files besides the save.
    const refused = status === 404 ? FORGOTTEN : REFUSED;
    await expect(page.locator("#tsChunkStatus")).toHaveText(`${refused} Диагностика: Error: refused ${status}`, { timeout: 15_000 });
    await expect(page.locator("#tsRecordDot")).toBeVisible();
    expect((await chunkRequests(devservice)).map((request) => request.status)).toEqual([status]);
    expect(await devservice.events("recording_stop")).toEqual([]);
  });
}

test("a refused chunk stops the sending, not the recording; what the device holds is saved to disk", async ({ page, openPage, devservice }) => {
  await openPage();
  await devservice.fault({ method: "POST", path: CHUNK_PATH, status: 400, detail: "Chunk refused" });
  await recordFirstChunk(page);
  await expect(page.locator("#tsChunkStatus")).toContainText("Chunk refused", { timeout: 15_000 });
  await page.locator("#tsRecordPause").click();
  await recordFor(page);
  await page.locator("#tsRecordStop").click();
  await expect(recordStatus(page)).toHaveText(`${REFUSED} Диагностика: Error: Chunk refused`, { timeout: 15_000 });
  await expect(page.locator("#tsStartBtn")).toBeDisabled();
  expect(await chunkRequests(devservice)).toHaveLength(1);
  expect(await devservice.events("recording_stop")).toEqual([]);
  const codes = await diagnosticCodes(page);
  expect(codes.filter((code) => code === "meeting_upload_error")).toHaveLength(1);

  const downloads: string[] = [];
  page.on("download", (download) => downloads.push(download.suggestedFilename()));
  await page.locator("#tsRecordSave").click();
  await expect.poll(() => downloads.length).toBe(2);
  expect(downloads).toEqual(["meeting-audio-chunk-000000.webm", "meeting-audio-chunk-000001.webm"]);
  await expect(statusLine(page)).toHaveText("Запись сохранена на диск: meeting-audio-chunk-000000.webm, meeting-audio-chunk-000001.webm");

  // Once saved, a new start lets the refused session go.
  await devservice.clearFaults();
  await startRecording(page);
  await expect(page.locator("#tsChunkStatus")).not.toContainText("Chunk refused");
  await recordFor(page);
  await stopRecording(page);
  const stored = await storedRecordings(page);
  expect(stored.map((recording) => recording.ready)).toEqual([true]);
});

test("the queue skips pieces under 1,024 bytes without an index, and sends nothing after a refused one", async ({ page, devservice }) => {
  await devservice.reset();
  const started = await (await fetch(devservice.url + "/api/recordings/start", { method: "POST", body: JSON.stringify({ mode: "audio" }) })).json();
  await openRecordingProbe(page, devservice.url);
  const results = await page.evaluate(async ({ id, token }) => {
    const probe = (window as unknown as ProbeWindow).recordingProbe;
    probe.openSession(id, token);
    return [await probe.enqueue(1023), await probe.enqueue(1024)];
  }, { id: started.session_id, token: started.access_token });
  expect(results).toEqual([true, true]);
  expect((await chunkEvents(devservice)).map((chunk) => [chunk.index, chunk.bytes])).toEqual([[0, 1024]]);
  expect(await diagnosticCodes(page)).toContain("tiny_chunk_skipped");

  await devservice.fault({ method: "POST", path: CHUNK_PATH, status: 400, detail: "Chunk refused", count: 1 });
  const afterFailure = await page.evaluate(async () => {
    const probe = (window as unknown as ProbeWindow).recordingProbe;
    return Promise.all([probe.enqueue(2000), probe.enqueue(3000)]);
  });
  expect(afterFailure).toEqual([false, false]);
  // One request for the refused chunk; the one behind it never leaves, though it took index 2.
  expect((await chunkRequests(devservice)).map((request) => request.status)).toEqual([200, 400]);
  const log = await page.evaluate(() => (window as unknown as { __tsMeetingDiagnostics: Array<{ code: string; detail: string; extra: unknown }> }).__tsMeetingDiagnostics);
  expect(log.filter((entry) => entry.code === "chunk_upload_queued").map((entry) => entry.detail)).toEqual([
    "chunk=0 size=1024 type=audio/webm",
    "chunk=1 size=2000 type=audio/webm",
    "chunk=2 size=3000 type=audio/webm",
  ]);
  expect(log.filter((entry) => entry.code === "meeting_upload_error").map((entry) => entry.extra)).toEqual([
    { filename: "meeting-audio-chunk-000001.webm", chunkIndex: 1, status: 400 },
  ]);
});

test("a chunk request the service never answers is given up after its time and sent again", async ({ page, devservice }) => {
  await devservice.reset();
  const started = await (await fetch(devservice.url + "/api/recordings/start", { method: "POST", body: JSON.stringify({ mode: "audio" }) })).json();
  await page.clock.install();
  await openRecordingProbe(page, devservice.url);
  // Paused: the page's time moves only when the test moves it.
  await page.clock.pauseAt(Date.now() + 1000);
  await devservice.fault({ method: "POST", path: CHUNK_PATH, hold: true, count: 1 });
  const sent = page.evaluate(({ id, token }) => {
    const probe = (window as unknown as ProbeWindow).recordingProbe;
    probe.openSession(id, token);
    return probe.enqueue(3200);
  }, { id: started.session_id, token: started.access_token });
  await expect.poll(async () => (await devservice.held()).length).toBe(1);
  // A minute plus 0.1 s for 3,200 bytes at 32 KB/s: one step short of it, the request still waits.
  const retries = () =>
    page.evaluate(() =>
      (window as unknown as { __tsMeetingDiagnostics: Array<{ code: string; extra: { message?: string } }> }).__tsMeetingDiagnostics
        .filter((entry) => entry.code === "recording_request_retry")
        .map((entry) => entry.extra.message),
    );
  await page.clock.runFor(60_099);
  expect(await retries()).toEqual([]);
  await page.clock.runFor(1);
  await expect.poll(retries).toEqual(["no answer within 60 s"]);
  await page.clock.runFor(350);
  expect(await sent).toBe(true);
  expect((await chunkEvents(devservice)).map((chunk) => [chunk.index, chunk.bytes])).toEqual([[0, 3200]]);
});

test("a recording survives transient failures: every third chunk request answered 503 once", async ({ page, openPage, devservice }) => {
  await page.clock.install();
  await openPage();
  for (let fault = 0; fault < 3; fault += 1) await devservice.fault({ method: "POST", path: CHUNK_PATH, status: 503, detail: "Busy", skip: 2, count: 1 });
  await startRecording(page);
  for (let rotation = 1; rotation <= 6; rotation += 1) {
    await recordFor(page, 1200);
    await page.clock.fastForward(240_000);
    await waitForChunks(devservice, rotation);
  }
  await recordFor(page, 1200);
  await stopRecording(page);

  const chunks = await chunkEvents(devservice);
  expect(chunks.map((chunk) => chunk.index)).toEqual(chunks.map((_, index) => index));
  expect(chunks.length).toBeGreaterThanOrEqual(7);
  const statuses = (await chunkRequests(devservice)).map((request) => request.status);
  expect(statuses.filter((status) => status === 503)).toHaveLength(3);
  const [stop] = await devservice.events("recording_stop");
  expect(stop.chunks).toBe(chunks.length);
  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const [finalize] = await devservice.events("recording_finalize");
  expect(finalize.bytes).toBe(chunks.reduce((sum, chunk) => sum + chunk.bytes, 0));
});

for (const signedIn of [false, true]) {
  const who = signedIn ? "signed in, by the bearer token alone" : "signed out, by the session's access token";
  test(`session requests are authorized ${who}`, async ({ page, openPage, devservice }) => {
    const token = signedIn ? (await devservice.signIn("rec@quillo.test")).token : undefined;
    await openPage({ token });
    await recordFirstChunk(page);
    await stopRecording(page);
    await page.locator("#tsStartBtn").click();
    await expect(page.locator("#tsText")).not.toHaveValue("");
    const requests = await devservice.requests("/api/recordings/");
    const headers = requests.map((request) => [request.path.split("/").pop(), request.authorization, request.recording_access_token]);
    expect(headers).toEqual([
      ["start", signedIn, false],
      ...headers.slice(1, -2).map(() => ["chunk", signedIn, !signedIn]),
      ["stop", signedIn, !signedIn],
      ["finalize", signedIn, !signedIn],
    ]);
    expect(headers.length).toBeGreaterThanOrEqual(4);
  });
}

test("a failed finalize keeps the session ready and the next submit finalizes the same session", async ({ page, openPage, devservice }) => {
  await openPage();
  await recordFirstChunk(page);
  await stopRecording(page);
  await devservice.fault({ method: "POST", path: "/api/recordings/*/finalize", status: 503, detail: "Transcriber busy", count: 3 });
  await page.locator("#tsStartBtn").click();
  await expect(statusLine(page)).toHaveText("Не удалось подготовить запись к транскрибации. Диагностика: Error: Transcriber busy");
  await expect(recordStatus(page)).toContainText("Запись готова.");
  await expect(page.locator("#tsStartBtn")).toBeEnabled();
  const reports = await devservice.events("frontend_error");
  expect(reports.map((event) => (event.report as { title: string }).title)).toContain("Meeting recording finalize failed");

  await page.locator("#tsStartBtn").click();
  await expect(page.locator("#tsText")).not.toHaveValue("");
  const finalizes = (await devservice.requests("/api/recordings/")).filter((request) => request.path.endsWith("/finalize"));
  expect(finalizes.map((request) => request.status)).toEqual([503, 503, 503, 200]);
  expect(new Set(finalizes.map((request) => request.path)).size).toBe(1);
  await expect(recordStatus(page)).toHaveText("Готово к записи встречи.");
});

test("the log keeps the newest 100 diagnostics, each also written to the console", async ({ page, devservice }) => {
  const logged: Array<Promise<unknown>> = [];
  page.on("console", (message) => {
    if (message.text().startsWith("[meeting-diagnostic]")) logged.push(message.args()[1].jsonValue());
  });
  await openRecordingProbe(page, devservice.url);
  // Each piece under the size floor writes one entry and sends nothing.
  const kept = await page.evaluate(async () => {
    const probe = (window as unknown as ProbeWindow).recordingProbe;
    probe.openSession("rec_local", "token");
    for (let size = 1; size <= 101; size += 1) await probe.enqueue(size);
    return (window as unknown as { __tsMeetingDiagnostics: Array<{ detail: string }> }).__tsMeetingDiagnostics;
  });
  const all = await Promise.all(logged);
  expect(all).toHaveLength(101);
  expect(kept).toHaveLength(100);
  expect(kept).toEqual(all.slice(1));
  expect([kept[0].detail, kept[99].detail]).toEqual(["size=2", "size=101"]);
});
