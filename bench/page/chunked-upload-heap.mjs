// Benchmark: a 1 GiB file goes up in 8 MiB chunks through the page's chunked session in headless
// Chromium, timed without probes; a second upload of the page per run samples its JS heap through
// the DevTools protocol and counts its main thread's long tasks (over 50 ms). The same chunks go up
// from a bare page in the same Chromium and from a plain Node sender to the same stand-in, run by
// run in turn. All are timed from the session's start request to the finalize answer; the
// stand-in's own log tells how much of that lies between the chunk requests.
// Usage: node page/build.mjs --out build/dist/index.html &&
//        node bench/page/chunked-upload-heap.mjs [--mib 1024] [--runs 3] [--page build/dist]
import { mkdtempSync, openSync, closeSync, ftruncateSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";
import { emitRow } from "../lib/rows.mjs";
import { chunkTimeline, resetStandIn } from "./chunk-timeline.mjs";
import { timeBrowserSession, uploadPlain, uploadThroughBarePage } from "./reference-senders.mjs";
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
const CHUNKING = { name: FILE_NAME, type: MIME, chunkBytes: CHUNK_BYTES };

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

/**
 * The page's own upload. `probed`: the heap sampler, the long-task count and the DevTools trace run
 * along; they cost the browser CPU of their own, so the timed runs go without them.
 */
async function uploadThroughPage(browser, url, path, probed) {
  const page = await browser.newPage();
  try {
    await page.addInitScript((base) => localStorage.setItem("ts_base_url", base), url);
    if (probed) await page.addInitScript(watchLongTasks);
    await page.goto(url + "/");
    const cdp = await page.context().newCDPSession(page);
    await page.locator('.ts__toggleBtn[data-mode="file"]').click();
    await page.setInputFiles("#tsFile", path);
    await page.locator("#tsFileCardTitle").filter({ hasText: "Готово к транскрибации" }).waitFor();

    const finalized = timeBrowserSession(page);
    if (!probed) {
      await page.locator("#tsStartBtn").click();
      await page.locator("#tsBackgroundSecondary").click();
      const answer = await finalized;
      await page.locator("#tsActionStatusText").filter({ hasText: /^(Готово ✅|Ошибка: .*)$/ }).waitFor({ timeout: 600_000 });
      const outcome = await page.locator("#tsActionStatusText").textContent();
      if (answer.status !== 200 || outcome !== "Готово ✅") throw new Error(`the page's upload failed: ${answer.status} ${outcome}`);
      return { seconds: answer.seconds };
    }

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
      seconds: answer.seconds,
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
// Each upload starts on a stand-in that has forgotten the last one, and leaves its own timeline.
async function measured(send) {
  await resetStandIn(url);
  const result = await send();
  return { ...result, ...(await chunkTimeline(url)) };
}

const seconds = (value) => `${value.toFixed(1)} s`;
const timeline = (r) => `${seconds(r.seconds)} (${seconds(r.insideSeconds)} inside the chunk requests, ${seconds(r.betweenSeconds)} between them)`;

try {
  const probedRuns = [];
  const pageRuns = [];
  const bareRuns = [];
  const plainRuns = [];
  for (let run = 0; run < Number(args.runs); run += 1) {
    const probed = await measured(() => uploadThroughPage(browser, url, path, true));
    const viaPage = await measured(() => uploadThroughPage(browser, url, path, false));
    const viaBare = await measured(() => uploadThroughBarePage(browser, url, path, CHUNKING));
    const viaPlain = await measured(() => uploadPlain(url, path, CHUNKING));
    probedRuns.push(probed);
    pageRuns.push(viaPage);
    bareRuns.push(viaBare);
    plainRuns.push(viaPlain);
    process.stderr.write(
      `upload run ${run + 1}: page ${timeline(viaPage)}; bare page ${timeline(viaBare)}; plain ${timeline(viaPlain)}\n` +
        `  page probed ${timeline(probed)}, heap ${probed.peakMiB.toFixed(1)} MiB, ${probed.longTasks} long tasks, ` +
        `longest ${probed.longestTaskMs.toFixed(0)} ms; ${probed.cpuLongTasks} over 50 ms of CPU, longest ${probed.longestTaskCpuMs.toFixed(0)} ms\n`,
    );
  }
  const plainLabel = "plain Node sender, same chunks";
  const bareLabel = "bare page in the same Chromium, same chunks";
  // Each timing against its reference: figure, runs, reference runs and label, what is compared.
  const compared = [
    [`5 upload ${args.mib} MiB, page in Chromium`, pageRuns, plainRuns, plainLabel, "seconds", { ratioMax: 1.1 }],
    ["5 (diagnosis) Chromium's own upload path: the bare page", bareRuns, plainRuns, plainLabel, "seconds"],
    ["5 (diagnosis) what the page adds: the page against the bare page", pageRuns, bareRuns, bareLabel, "seconds"],
    [
      "5 (diagnosis) stand-in's time between one chunk stored and the next arriving, summed: page",
      pageRuns, bareRuns, bareLabel, "betweenSeconds",
    ],
    ["5 (diagnosis) the same between the chunks: bare page", bareRuns, plainRuns, plainLabel, "betweenSeconds"],
    [
      "5 (diagnosis) the page with the heap sampler and the DevTools trace running",
      probedRuns, pageRuns, "the page without them", "seconds",
    ],
  ];
  for (const [figure, runs, referenceRuns, label, key, target = {}] of compared) {
    emitRow({
      figure,
      unit: "s",
      values: runs.map((r) => r[key]),
      reference: { label, values: referenceRuns.map((r) => r[key]) },
      target,
    });
  }
  emitRow({
    figure: "5 page's peak JS heap during the upload",
    unit: "MiB",
    values: probedRuns.map((r) => r.peakMiB),
    reference: null,
    target: { below: 16 },
  });
  emitRow({
    figure: "5 page's main-thread tasks over 50 ms during the upload",
    unit: "tasks",
    values: probedRuns.map((r) => r.longTasks),
    reference: null,
    target: { atMost: 0 },
  });
  emitRow({
    figure: "5 (diagnosis) the same tasks counted by main-thread CPU time over 50 ms (DevTools trace)",
    unit: "tasks",
    values: probedRuns.map((r) => r.cpuLongTasks),
    reference: null,
    target: {},
  });
} finally {
  await browser.close();
  child.kill();
  rmSync(dir, { recursive: true, force: true });
}
