import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { expect, test } from "../../fixtures";
import type { ServiceConfig } from "../../devservice-process";
import {
  barWidths,
  cardTitle,
  chooseFile,
  chooseFileMode,
  countChunksInFlight,
  maxChunksInFlight,
  recordBarWidths,
  statusLine,
  submit,
} from "./helpers";

const MiB = 1024 * 1024;
const CHUNK = 8 * MiB;

/** Large media goes through a file on disk: a buffer of many MiB crawls over the browser protocol. */
function mediaOf(size: number): string {
  const path = test.info().outputPath(`${size}`, "talk.mp3");
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, new Uint8Array(size).fill(7));
  return path;
}

test("24 MiB is the boundary: one byte less goes in one request, exactly 24 MiB in three chunks", async ({ page, openPage, devservice }) => {
  // Two uploads of 24 MiB: on a loaded machine each takes tens of seconds.
  test.setTimeout(240_000);
  for (const [size, chunks] of [
    [25_165_823, 0],
    [25_165_824, 3],
  ]) {
    await devservice.reset();
    await openPage();
    await chooseFileMode(page);
    await chooseFile(page, mediaOf(size));
    await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
    await submit(page);
    await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 90_000 });
    const sent = await devservice.events("file_chunk");
    expect(sent.map((chunk) => chunk.bytes), `${size} bytes`).toEqual(Array(chunks).fill(CHUNK));
    const uploads = await devservice.events("file_upload");
    expect(uploads.map((upload) => upload.bytes)).toEqual([size]);
    expect((await devservice.requests("/api/transcribe/file")).length).toBe(chunks ? 0 : 1);
    // Signed out: no request carries a bearer header.
    const uploadRequests = [...(await devservice.requests("/api/file-uploads/")), ...(await devservice.requests("/api/transcribe/"))];
    expect(uploadRequests.length).toBe(chunks ? chunks + 2 : 1);
    expect(uploadRequests.some((request) => request.authorization)).toBe(false);
    expect(sent.every((chunk) => chunk.name === "talk.mp3.part" && chunk.mime_type === "audio/mpeg")).toBe(true);
  }
});

test("a 100 MiB file goes as 13 chunks, one at a time, with the bar at 5 + 80·k/13 %", async ({ page, openPage, devservice }) => {
  test.setTimeout(240_000);
  {
    const path = mediaOf(100 * MiB);
    await recordBarWidths(page);
    await countChunksInFlight(page);
    await openPage();
    await chooseFileMode(page);
    await chooseFile(page, path);
    await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
    await submit(page);
    await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 60_000 });

    const sent = await devservice.events("file_chunk");
    expect(sent.map((chunk) => chunk.index)).toEqual([...Array(13).keys()]);
    expect(sent.map((chunk) => chunk.bytes)).toEqual([...Array(12).fill(CHUNK), 4 * MiB]);
    expect(await maxChunksInFlight(page)).toBe(1);

    const widths = await barWidths(page);
    const start = widths.indexOf(1);
    expect(start).toBeGreaterThan(0);
    const perChunk = Array.from({ length: 13 }, (_, k) => Number((5 + (80 * (k + 1)) / 13).toFixed(1)));
    expect(widths.slice(start + 1, start + 14)).toEqual(perChunk);
    // Then the creep from 86 towards 97 while the service finalizes, the finish and the reset.
    const afterChunks = widths.slice(start + 14);
    const creepStart = afterChunks.indexOf(86);
    expect(creepStart).toBeGreaterThanOrEqual(0);
    const finish = afterChunks.findIndex((width) => width >= 98);
    for (const width of afterChunks.slice(creepStart, finish)) expect(width).toBeLessThanOrEqual(97);
    expect(afterChunks.slice(finish)).toEqual(expect.arrayContaining([100]));
    expect(widths.at(-1)).toBe(0);
  }
});

test("a chunk that fails twice is retried after 350 and 700 ms; a third failure ends the upload", async ({ page, openPage, devservice }) => {
  await openPage();
  await chooseFileMode(page);
  await devservice.fault({ path: "/api/file-uploads/*/chunk", status: 500, detail: "chunk refused", skip: 1, count: 2 });
  await chooseFile(page, mediaOf(24 * MiB));
  await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
  await submit(page);
  await expect(statusLine(page)).toHaveText("Готово ✅", { timeout: 20_000 });
  const tries = await devservice.requests("/api/file-uploads/");
  const chunkTries = tries.filter((request) => request.path.endsWith("/chunk"));
  expect(chunkTries.map((request) => request.status)).toEqual([200, 500, 500, 200, 200]);
  const at = chunkTries.map((request) => Date.parse(request.at));
  expect(at[2] - at[1]).toBeGreaterThanOrEqual(350);
  expect(at[3] - at[2]).toBeGreaterThanOrEqual(700);
  expect((await devservice.events("file_upload")).map((upload) => upload.bytes)).toEqual([24 * MiB]);

  await devservice.reset();
  await devservice.fault({ path: "/api/file-uploads/*/chunk", status: 500, detail: "chunk refused", skip: 1, count: 3 });
  await submit(page);
  await expect(statusLine(page)).toHaveText("Ошибка: chunk refused", { timeout: 20_000 });
  await expect(cardTitle(page)).toHaveText("Файл не принят");
  await expect(page.locator("#tsFileHint")).toHaveText("chunk refused");
  const failed = await devservice.requests("/api/file-uploads/");
  expect(failed.filter((request) => request.path.endsWith("/chunk")).map((request) => request.status)).toEqual([200, 500, 500, 500]);
  expect(failed.some((request) => request.path.endsWith("/finalize"))).toBe(false);
  const chunkReports = async () =>
    (await devservice.events("frontend_error")).filter((event) => (event.report as { title: string }).title === "File upload chunk failed").length;
  await expect.poll(chunkReports).toBe(3);
  await expect(page.locator("#tsBar")).toHaveAttribute("style", /width: 0%/);
});

test("the service's chunk count is used unless it is 0; surplus chunks go empty", async ({ page, openPage, devservice }) => {
  for (const [answered, sizes] of [
    [0, [CHUNK, CHUNK, CHUNK]],
    [5, [CHUNK, CHUNK, CHUNK, 0, 0]],
  ] as const) {
    await devservice.reset();
    await openPage();
    await devservice.configure({ upload_total_chunks: answered } as ServiceConfig);
    await chooseFileMode(page);
    await chooseFile(page, mediaOf(24 * MiB));
    await expect(cardTitle(page)).toHaveText("Готово к транскрибации");
    await submit(page);
    await expect(statusLine(page), `answered ${answered}`).toHaveText("Готово ✅", { timeout: 20_000 });
    expect((await devservice.events("file_chunk")).map((chunk) => chunk.bytes), `answered ${answered}`).toEqual(sizes);
  }
});
