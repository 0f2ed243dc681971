// Benchmark: a 1 GiB file goes up in 8 MiB chunks through the page's chunked session in headless
// Chromium while its JS heap is sampled through the DevTools protocol and its main thread's long
// tasks (over 50 ms) are counted by the Long Tasks API, and the same chunks go up
// from a plain Node sender to the same stand-in, run by run in turn. Both are timed from the
// session's start request to the finalize answer.
// Usage: node page/build.mjs --out build/dist/index.html &&
//        node bench/page/chunked-upload-heap.mjs [--mib 1024] [--runs 3] [--page build/dist]
import { mkdtempSync, openSync, closeSync, ftruncateSync, openAsBlob, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";
import { emitRow } from "../lib/rows.mjs";
import { root, startService } from "./service.mjs";

const { values: args } = parseArgs({
  options: {
    mib: { type: "string", default: "1024" },
    runs: { type: "string", default: "3" },
    page: { type: "string", default: join(root, "build", "dist") },
  },
});
const sizeBytes = Number(args.mib) * 1024 * 1024;
const CHUNK_BYTES = 8 * 1024 * 1024;
// Below 24 MiB the page sends a file in one request, with no chunked session to measure.
if (sizeBytes < 24 * 1024 * 1024) throw new Error("--mib must be at least 24: a smaller file is not uploaded in chunks");
const FILE_NAME = "meeting.mp4";
const MIME = "video/mp4";

// Every task of the page's main thread over 50 ms, from the page's first script on.
function watchLongTasks() {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
}

// The renderer's main-thread tasks from a DevTools trace, with their wall and thread CPU time: a
// task that is long only on the wall clock waited for a core, the machine being busy.
async function startTaskTrace(cdp) {
  const events = [];
  cdp.on("Tracing.dataCollected", ({ value }) => events.push(...value));
  await cdp.send("Tracing.start", { categories: "disabled-by-default-devtools.timeline,devtools.timeline", transferMode: "ReportEvents" });
  return async () => {
    const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.end");
    await complete;
    const mainThreads = new Set(
      events.filter((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`),
    );
    return events
      .filter((e) => e.name === "RunTask" && e.ph === "X" && mainThreads.has(`${e.pid}:${e.tid}`))
      .map((e) => ({ wallMs: e.dur / 1000, cpuMs: (e.tdur ?? 0) / 1000 }));
  };
}

async function uploadThroughPage(browser, url, path) {
  const page = await browser.newPage();
  try {
    await page.addInitScript((base) => localStorage.setItem("ts_base_url", base), url);
    await page.addInitScript(watchLongTasks);
    await page.goto(url + "/");
    const cdp = await page.context().newCDPSession(page);
    await page.locator('.ts__toggleBtn[data-mode="file"]').click();
    await page.setInputFiles("#tsFile", path);
    await page.locator("#tsFileCardTitle").filter({ hasText: "Готово к транскрибации" }).waitFor();

    let started = 0;
    page.on("request", (request) => {
      if (request.url().endsWith("/api/file-uploads/start")) started = performance.now();
    });
    const finalized = page
      .waitForResponse((response) => response.url().includes("/finalize"), { timeout: 600_000 })
      .then((response) => ({ at: performance.now(), status: response.status() }));

    let peak = 0;
    let sampling = true;
    const sampler = (async () => {
      while (sampling) {
        const { usedSize } = await cdp.send("Runtime.getHeapUsage");
        peak = Math.max(peak, usedSize);
        await new Promise((r) => setTimeout(r, 100));
      }
    })();
    const uploadFrom = await page.evaluate(() => performance.now());
    const endTrace = await startTaskTrace(cdp);
    await page.locator("#tsStartBtn").click();
    await page.locator("#tsBackgroundSecondary").click();
    const answer = await finalized;
    // The upload ends with the finalize answer; showing the transcript is not part of it.
    const uploadTo = await page.evaluate(() => performance.now());
    const tasks = await endTrace();
    await page.locator("#tsActionStatusText").filter({ hasText: /^(Готово ✅|Ошибка: .*)$/ }).waitFor({ timeout: 600_000 });
    sampling = false;
    await sampler;
    const outcome = await page.locator("#tsActionStatusText").textContent();
    if (answer.status !== 200 || outcome !== "Готово ✅") throw new Error(`the page's upload failed: ${answer.status} ${outcome}`);
    const longTasks = await page.evaluate(
      ([from, to]) => window.__longTasks.filter((task) => task.start >= from && task.start < to),
      [uploadFrom, uploadTo],
    );
    return {
      seconds: (answer.at - started) / 1000,
      peakMiB: peak / 1024 / 1024,
      longTasks: longTasks.length,
      longestTaskMs: Math.max(0, ...longTasks.map((task) => task.duration)),
      cpuLongTasks: tasks.filter((task) => task.cpuMs > 50).length,
      longestTaskCpuMs: Math.max(0, ...tasks.map((task) => task.cpuMs)),
    };
  } finally {
    await page.close();
  }
}

async function postJson(url, body) {
  const response = await fetch(url, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
  if (!response.ok) throw new Error(`${url}: ${response.status} ${await response.text()}`);
  return response.json();
}

// The same requests as the page's session, from Node's own fetch, one chunk after another.
async function uploadPlain(url, path) {
  const file = await openAsBlob(path, { type: MIME });
  const total = Math.ceil(sizeBytes / CHUNK_BYTES);
  const started = performance.now();
  const session = await postJson(`${url}/api/file-uploads/start`, { source_name: FILE_NAME, mime_type: MIME, total_chunks: total, size_bytes: sizeBytes });
  for (let index = 0; index < total; index += 1) {
    const form = new FormData();
    form.append("file", file.slice(index * CHUNK_BYTES, Math.min(sizeBytes, (index + 1) * CHUNK_BYTES), MIME), `${FILE_NAME}.part`);
    form.append("chunk_index", String(index));
    const response = await fetch(`${url}/api/file-uploads/${session.upload_id}/chunk`, { method: "POST", body: form });
    if (!response.ok) throw new Error(`chunk ${index}: ${response.status} ${await response.text()}`);
    await response.arrayBuffer();
  }
  await postJson(`${url}/api/file-uploads/${session.upload_id}/finalize`, { send_email: false, send_audio: false, background: false });
  return { seconds: (performance.now() - started) / 1000 };
}

const dir = mkdtempSync(join(tmpdir(), "quillo-bench-"));
const path = join(dir, FILE_NAME);
// A sparse file: the bytes read as zeros without taking the disk space.
const fd = openSync(path, "w");
ftruncateSync(fd, sizeBytes);
closeSync(fd);

const { child, url } = await startService(args.page);
const browser = await chromium.launch({
  executablePath: process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
try {
  const pageRuns = [];
  const plainRuns = [];
  for (let run = 0; run < Number(args.runs); run += 1) {
    pageRuns.push(await uploadThroughPage(browser, url, path));
    plainRuns.push(await uploadPlain(url, path));
    process.stderr.write(`upload run ${run + 1}: page ${pageRuns.at(-1).seconds.toFixed(1)} s (heap ${pageRuns.at(-1).peakMiB.toFixed(1)} MiB, ${pageRuns.at(-1).longTasks} long tasks, longest ${pageRuns.at(-1).longestTaskMs.toFixed(0)} ms; ` +
        `${pageRuns.at(-1).cpuLongTasks} over 50 ms of CPU, longest ${pageRuns.at(-1).longestTaskCpuMs.toFixed(0)} ms), plain ${plainRuns.at(-1).seconds.toFixed(1)} s\n`);
  }
  emitRow({
    figure: `5 upload ${args.mib} MiB, page in Chromium`,
    unit: "s",
    values: pageRuns.map((r) => r.seconds),
    reference: { label: "plain Node sender, same chunks", values: plainRuns.map((r) => r.seconds) },
    target: { ratioMax: 1.1 },
  });
  emitRow({
    figure: "5 page's peak JS heap during the upload",
    unit: "MiB",
    values: pageRuns.map((r) => r.peakMiB),
    reference: null,
    target: { below: 16 },
  });
  emitRow({
    figure: "5 page's main-thread tasks over 50 ms during the upload",
    unit: "tasks",
    values: pageRuns.map((r) => r.longTasks),
    reference: null,
    target: { atMost: 0 },
  });
  emitRow({
    figure: "5 (diagnosis) the same tasks counted by main-thread CPU time over 50 ms (DevTools trace)",
    unit: "tasks",
    values: pageRuns.map((r) => r.cpuLongTasks),
    reference: null,
    target: {},
  });
} finally {
  await browser.close();
  child.kill();
  rmSync(dir, { recursive: true, force: true });
}
