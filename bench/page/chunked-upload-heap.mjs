// Benchmark: a 1 GiB file goes up in 8 MiB chunks while the page's JS heap is sampled through the
// DevTools protocol. Prints one table row; the figure to hold is a peak below 64 MiB.
// Usage: node page/build.mjs --out build/dist/index.html && node bench/page/chunked-upload-heap.mjs [--mib 1024]
import { spawn } from "node:child_process";
import { mkdtempSync, openSync, closeSync, ftruncateSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const { values: args } = parseArgs({ options: { mib: { type: "string", default: "1024" } } });
const sizeBytes = Number(args.mib) * 1024 * 1024;
const HEAP_LIMIT = 64 * 1024 * 1024;

function startService() {
  const child = spawn(process.execPath, [join(root, "devservice", "server.mjs"), "--port", "0", "--page", join(root, "build", "dist")], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve) => {
    createInterface({ input: child.stdout }).on("line", (line) => {
      const entry = JSON.parse(line);
      if (entry.event === "listening") resolve({ child, url: entry.url });
    });
  });
}

const dir = mkdtempSync(join(tmpdir(), "quillo-bench-"));
const path = join(dir, "meeting.mp4");
// A sparse file: the bytes read as zeros without taking the disk space.
const fd = openSync(path, "w");
ftruncateSync(fd, sizeBytes);
closeSync(fd);

const { child, url } = await startService();
const browser = await chromium.launch({ executablePath: process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu"] });
try {
  const page = await browser.newPage();
  await page.addInitScript((base) => localStorage.setItem("ts_base_url", base), url);
  await page.goto(url + "/");
  const cdp = await page.context().newCDPSession(page);
  await page.locator('.ts__toggleBtn[data-mode="file"]').click();
  await page.setInputFiles("#tsFile", path);
  await page.locator("#tsFileCardTitle").filter({ hasText: "Готово к транскрибации" }).waitFor();

  let peak = 0;
  let samples = 0;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      const { usedSize } = await cdp.send("Runtime.getHeapUsage");
      peak = Math.max(peak, usedSize);
      samples += 1;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  })();
  const started = Date.now();
  await page.locator("#tsStartBtn").click();
  await page.locator("#tsBackgroundSecondary").click();
  await page.locator("#tsActionStatusText").filter({ hasText: /^(Готово ✅|Ошибка: .*)$/ }).waitFor({ timeout: 600_000 });
  sampling = false;
  await sampler;
  const seconds = (Date.now() - started) / 1000;
  const outcome = await page.locator("#tsActionStatusText").textContent();
  const row = {
    file_mib: Number(args.mib),
    chunks: Math.ceil(sizeBytes / (8 * 1024 * 1024)),
    seconds: Number(seconds.toFixed(1)),
    mib_per_s: Number((sizeBytes / 1024 / 1024 / seconds).toFixed(1)),
    peak_js_heap_mib: Number((peak / 1024 / 1024).toFixed(1)),
    heap_samples: samples,
    under_64_mib: peak < HEAP_LIMIT,
    outcome,
  };
  console.table([row]);
  if (outcome !== "Готово ✅" || !row.under_64_mib) process.exitCode = 1;
} finally {
  await browser.close();
  child.kill();
  rmSync(dir, { recursive: true, force: true });
}
