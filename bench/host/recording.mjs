// Benchmark: a meeting recorded by the page inside the real Linux host (WebKitGTK: the mixer and
// the page's own Opus encoder), against Chromium's MediaRecorder recording the same microphone
// from the same private sound server, run by run in turn, and, with --bare-recorder, against a bare
// WebKitGTK page recording that microphone with WebKit's own MediaRecorder (the same engine).
// Measured: CPU of every process of each per recorded minute, and of the host at rest for a few
// seconds once the recording is ready; and, kept apart, what the sound server spends over the same
// minute, for the streams each recorder keeps open there.
// Needs the display and sound server of scripts/bench (a null sink quillo_bench and the
// microphone quillo_microphone).
//   node bench/host/recording.mjs --host build/release/src/platform/linux/quillo --page build/release/dist
//                                 [--bare-recorder build/bench/bare_recorder] [--seconds 60] [--runs 2]
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { parseArgs } from "node:util";
import { signIn } from "../../devservice/test-support/sign-in.mjs";
import { driveHost, newProfile } from "../../tests/desktop/support/host.mjs";
import { playTone } from "../../tests/desktop/support/sound.mjs";
import { waitFor } from "../../tests/desktop/support/wait.mjs";
import { cpuNs, processName, processTree, threadsNs } from "../../tests/desktop/support/processes.mjs";
import { emitRow } from "../lib/rows.mjs";
import { startService } from "../page/service.mjs";

const { values: args } = parseArgs({
  options: {
    host: { type: "string" },
    page: { type: "string" },
    "bare-recorder": { type: "string" },
    seconds: { type: "string", default: "60" },
    runs: { type: "string", default: "2" },
  },
});
const SECONDS = Number(args.seconds);
const SLICE_MS = 4000;
const REST_MS = 10_000;

const waitMs = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The private server of scripts/bench writes its process id into its runtime folder.
function soundServerPid() {
  const folder = process.env.PULSE_RUNTIME_PATH;
  const pid = folder ? Number(readFileSync(join(folder, "pid"), "utf8")) : NaN;
  if (!(pid > 0)) throw new Error("no sound server of its own: run inside scripts/bench's session");
  return pid;
}
const soundServer = soundServerPid();

/**
 * CPU seconds of the processes over `ms`: in all, by process name, and by thread of the web
 * process (where a recording's work is done); and the sound server's, outside the total.
 */
async function cpuOver(pidsNow, ms) {
  const snapshot = () => new Map(pidsNow().map((pid) => [pid, { ns: cpuNs(pid), name: processName(pid), threads: threadsNs(pid) }]));
  const before = snapshot();
  const serverBefore = cpuNs(soundServer);
  await waitMs(ms);
  const server = (cpuNs(soundServer) - serverBefore) / 1e9;
  const byName = {};
  let total = 0;
  const add = (key, seconds) => (byName[key] = (byName[key] ?? 0) + seconds);
  for (const [pid, now] of snapshot()) {
    const was = before.get(pid);
    const seconds = (now.ns - (was?.ns ?? 0)) / 1e9;
    add(now.name, seconds);
    total += seconds;
    if (!now.name.startsWith("WebKitWebProc")) continue;
    for (const [thread, ns] of Object.entries(now.threads)) {
      // GStreamer and WebKit name some threads after an address.
      add(`web process thread ${thread.replace(/[0-9A-F]{2,}$/, "")}`, (ns - (was?.threads[thread] ?? 0)) / 1e9);
    }
  }
  return { total, byName, server };
}

async function recordInHost(serviceUrl) {
  const host = await driveHost(newProfile(), { env: { QUILLO_SERVICE_URL: serviceUrl }, executable: args.host });
  try {
    await host.page.execute("localStorage.setItem('ts_token', arguments[0]); location.reload();", await signIn(serviceUrl, "bench@example.com"));
    await waitFor(() => host.page.execute("return document.readyState === 'complete' && !document.querySelector('#tsRecordStart').disabled"), "the signed-in page");
    await host.page.click("#tsRecordStart");
    await waitFor(() => host.page.execute("return document.querySelector('#tsRecordStart').dataset.state === 'recording'"), "the recording");
    const recorder = await host.page.execute("return (window.__tsMeetingDiagnostics ?? []).find((entry) => entry.code === 'recording_stream_ready')?.detail ?? ''");
    const hostProcesses = () => host.pids().flatMap((pid) => processTree(pid));
    const cpu = await cpuOver(hostProcesses, SECONDS * 1000);
    await host.page.click("#tsRecordStop");
    await waitFor(() => host.page.execute("return !document.querySelector('#tsStartBtn').disabled"), "the recording to be ready");
    // What the host costs while the user reads the finished recording's screen, the capture's
    // winding down included.
    const rest = await cpuOver(hostProcesses, REST_MS);
    return { ...cpu, recorder, rest: rest.total };
  } finally {
    await host.close();
  }
}

// The reference: one MediaRecorder over the microphone, in the same slices, nothing else.
const BARE_PAGE = `<!doctype html><meta charset="utf-8"><title>bare recorder</title><script>
window.startBare = async (sliceMs) => {
  const microphone = await navigator.mediaDevices.getUserMedia({ audio: true });
  const recorder = new MediaRecorder(microphone, { mimeType: "audio/webm;codecs=opus" });
  let bytes = 0;
  recorder.ondataavailable = (event) => { bytes += event.data.size; };
  window.stopBare = () => new Promise((resolve) => {
    recorder.onstop = () => { microphone.getTracks().forEach((track) => track.stop()); resolve(bytes); };
    recorder.stop();
  });
  recorder.start(sliceMs);
};
</script>`;

async function recordInChromium(servicePid) {
  const browser = await chromium.launch({
    executablePath: process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--use-fake-ui-for-media-stream"],
  });
  try {
    const page = await browser.newPage();
    await page.route("http://localhost/bare", (route) => route.fulfill({ contentType: "text/html", body: BARE_PAGE }));
    await page.goto("http://localhost/bare");
    await page.evaluate((sliceMs) => window.startBare(sliceMs), SLICE_MS);
    const service = new Set(processTree(servicePid));
    const cpu = await cpuOver(() => processTree(process.pid).filter((pid) => pid !== process.pid && !service.has(pid)), SECONDS * 1000);
    const bytes = await page.evaluate(() => window.stopBare());
    if (bytes === 0) throw new Error("Chromium recorded nothing from the microphone");
    return cpu;
  } finally {
    await browser.close();
  }
}

/** The bare WebKitGTK recorder over `SECONDS`, from the moment its MediaRecorder runs. */
async function recordInBareWebKit() {
  const child = spawn(args["bare-recorder"], [], { stdio: ["ignore", "ignore", "pipe"] });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  let bytes = 0;
  let failure = "";
  const recording = new Promise((resolve) => {
    createInterface({ input: child.stderr }).on("line", (line) => {
      if (line === "recording") resolve();
      else if (line.startsWith("bytes ")) bytes = Number(line.slice(6));
      else if (line.startsWith("failed ")) failure = line;
    });
  });
  try {
    await Promise.race([recording, exited.then(() => Promise.reject(new Error(`the bare recorder exited: ${failure}`)))]);
    const cpu = await cpuOver(() => processTree(child.pid), SECONDS * 1000);
    if (bytes === 0) throw new Error(`the bare WebKitGTK recorder recorded nothing ${failure}`);
    return cpu;
  } finally {
    child.kill();
    await exited;
  }
}

/** Milliseconds of CPU per minute, of `seconds` used over `overMs` (the recording by default). */
const perMinute = (seconds, overMs = SECONDS * 1000) => (seconds * 60 * 1000 * 1000) / overMs;

/** A row for each of the runs' processes and threads (those `picked`) that takes a share of the minute. */
function emitShares(owner, runs, picked = () => true) {
  for (const name of [...new Set(runs.flatMap((run) => Object.keys(run.byName)))].filter(picked)) {
    const values = runs.map((run) => perMinute(run.byName[name] ?? 0));
    if (Math.max(...values) < 300) continue;
    emitRow({ figure: `7 (diagnosis) ${owner} ${name} alone`, unit: "ms", values, reference: null, target: {} });
  }
}

const service = await startService(args.page);
const stopTones = [playTone("quillo_bench", 440), playTone("quillo_microphone_feed", 1000)];
try {
  const host = [];
  const bare = [];
  const bareWebKit = [];
  for (let run = 0; run < Number(args.runs); run += 1) {
    host.push(await recordInHost(service.url));
    bare.push(await recordInChromium(service.child.pid));
    if (args["bare-recorder"]) bareWebKit.push(await recordInBareWebKit());
    const webKit = bareWebKit.length > 0 ? `, bare WebKitGTK ${bareWebKit.at(-1).total.toFixed(2)} s` : "";
    console.error(`run ${run + 1}: host ${host.at(-1).total.toFixed(2)} s (${host.at(-1).recorder}), Chromium ${bare.at(-1).total.toFixed(2)} s${webKit}`);
  }
  emitRow({
    figure: "7 page CPU per recorded minute inside the Linux host (computer's sound and microphone, page's encoder)",
    unit: "ms",
    values: host.map((run) => perMinute(run.total)),
    reference: { label: "Chromium's MediaRecorder, microphone alone", values: bare.map((run) => perMinute(run.total)) },
    target: { ratioMax: 1.15 },
  });
  if (bareWebKit.length > 0) {
    emitRow({
      figure: "7 (diagnosis) the same against the same engine: a bare WebKitGTK page, WebKit's MediaRecorder (MP4, Opus)",
      unit: "ms",
      values: host.map((run) => perMinute(run.total)),
      reference: { label: "bare WebKitGTK page, microphone alone", values: bareWebKit.map((run) => perMinute(run.total)) },
      target: {},
    });
    emitShares("the bare WebKitGTK recorder's", bareWebKit, (name) => name.startsWith("web process thread"));
  }
  for (const [who, runs] of [["Chromium", bare], ["the bare WebKitGTK page", bareWebKit]]) {
    if (runs.length === 0) continue;
    emitRow({
      figure: `7 (diagnosis) the sound server while the host records (outside the figure), against ${who}`,
      unit: "ms",
      values: host.map((run) => perMinute(run.server)),
      reference: { label: `the same server while ${who} records`, values: runs.map((run) => perMinute(run.server)) },
      target: {},
    });
  }
  emitRow({
    figure: `7 (diagnosis) the host at rest once the recording is ready, CPU per minute over ${REST_MS / 1000} s`,
    unit: "ms",
    values: host.map((run) => perMinute(run.rest, REST_MS)),
    reference: null,
    target: {},
  });
  // Where the time goes: each process, and each thread of the web process that takes a share.
  emitShares("the host's", host);
} finally {
  for (const stop of stopTones) stop();
  service.child.kill();
}
