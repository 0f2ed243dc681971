// Benchmark: the page recording a meeting in Chromium with fake devices, against a bare page that
// records the same devices with MediaRecorder alone, run by run in turn, each in a fresh browser.
// Measured: CPU of all the browser's processes per recorded minute (mixer, recorder, upload, local
// keeping), from the start's click, once the loaded page is quiet, to the recording ready after its
// stop, over a stretch of steady recording between the start and the first rotation, and at rest
// for a few seconds once the recording is ready; the same for the page's encoded recorder (the one
// the Linux host uses, chosen here by hiding MediaRecorder's WebM), and the recording not yet kept
// in IndexedDB at any moment; and the bare page again with the two sources mixed as the page mixes
// them and a line of elapsed time rewritten each second, the least the page's own duties add.
// With --long-seconds S it also records one meeting through a full rotation and reports the
// storage that IndexedDB holds at its peak and the page's CPU over it, then that meeting's CPU per
// minute against a bare recording as long.
//   node bench/page/recording.mjs [--seconds 60] [--runs 3] [--long-seconds 0] [--page build/dist]
import { chromium } from "playwright-core";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { emitRow } from "../lib/rows.mjs";
import { cpuNs, processTree, threadsNs } from "../../tests/desktop/support/processes.mjs";
import { root, startService } from "./service.mjs";

const { values: args } = parseArgs({
  options: {
    seconds: { type: "string", default: "60" },
    runs: { type: "string", default: "3" },
    "long-seconds": { type: "string", default: "0" },
    page: { type: "string", default: join(root, "build", "dist") },
  },
});
const SECONDS = Number(args.seconds);
// The test-only rotation the page honours under automation: two rotations, so the window holds
// chunk uploads too (a real meeting rotates every 240 s, so this overstates the upload's share).
const SHORT_ROTATION_MS = Math.round((SECONDS * 1000) / 2.5);
const SAMPLE_MS = 1000;
const REST_MS = 3000;
// Steady recording: once the start has settled, and ending well before the first rotation.
const STEADY_AFTER_MS = 3000;
const STEADY_MS = Math.min(15_000, SHORT_ROTATION_MS - STEADY_AFTER_MS - 2000);
if (STEADY_MS < 5000) throw new Error("--seconds is too short for a stretch of steady recording");

// Each slice the page hands to IndexedDB: when the recorder delivered it (the recording it holds
// ends there) and when its write was committed.
function watchSlices() {
  const kept = [];
  window.__keptSlices = kept;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...values) {
    const request = put.apply(this, values);
    if (this.name === "slices") {
      const delivered = performance.now();
      this.transaction.addEventListener("complete", () => kept.push({ delivered, committed: performance.now() }));
    }
    return request;
  };
  // The encoded recorder's audio starts flowing when its worklet is made.
  const Worklet = window.AudioWorkletNode;
  window.AudioWorkletNode = class extends Worklet {
    constructor(...values) {
      super(...values);
      window.__recorderStartedAt ??= performance.now();
    }
  };
  const start = MediaRecorder.prototype.start;
  MediaRecorder.prototype.start = function (...values) {
    window.__recorderStartedAt ??= performance.now();
    return start.apply(this, values);
  };
}

// What the Linux host's web view offers: no WebM or Opus from MediaRecorder, so the page chooses
// its encoded recorder.
function hideMediaRecorderWebm() {
  const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
  MediaRecorder.isTypeSupported = (type) => !/webm|opus/i.test(type) && supported(type);
}

// The reference: the same sources the page asks for in audio mode (the shared tab's audio and the
// microphone), recorded by one MediaRecorder over the tab's audio with the same slices, no mixer.
// With `floor`, the least that the page's own duties add to it: both sources mixed as the page
// mixes them, and a line of elapsed time rewritten each second.
const BARE_PAGE = `<!doctype html><meta charset="utf-8"><title>bare recorder</title><p id="clock"></p><script>
window.startBare = async (sliceMs, floor) => {
  const display = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: true });
  display.getVideoTracks().forEach((track) => track.stop());
  const microphone = await navigator.mediaDevices.getUserMedia({ audio: true });
  let tracks = display.getAudioTracks().length > 0 ? display.getAudioTracks() : microphone.getAudioTracks();
  let clock = 0;
  if (floor) {
    const context = new AudioContext({ latencyHint: 0.1, sinkId: { type: "none" } });
    const mix = context.createMediaStreamDestination();
    mix.channelCount = 1;
    context.createMediaStreamSource(new MediaStream(display.getAudioTracks())).connect(mix);
    const gain = context.createGain();
    gain.gain.value = 1.6;
    context.createMediaStreamSource(microphone).connect(gain).connect(mix);
    tracks = mix.stream.getAudioTracks();
    const startedAt = Date.now();
    const line = document.querySelector("#clock");
    const tick = () => {
      const seconds = Math.floor((Date.now() - startedAt) / 1000);
      line.textContent = "Recording " + String(Math.floor(seconds / 60)).padStart(2, "0") + ":" + String(seconds % 60).padStart(2, "0");
    };
    tick();
    clock = setInterval(tick, 1000);
  }
  const recorder = new MediaRecorder(new MediaStream(tracks), { mimeType: "audio/webm;codecs=opus" });
  let bytes = 0;
  recorder.ondataavailable = (event) => { bytes += event.data.size; };
  window.stopBare = () => new Promise((resolve) => {
    clearInterval(clock);
    recorder.onstop = () => { [...display.getTracks(), ...microphone.getTracks()].forEach((t) => t.stop()); resolve(bytes); };
    recorder.stop();
  });
  recorder.start(sliceMs);
};
</script>`;

function browserProcesses(servicePid) {
  const service = new Set(processTree(servicePid));
  return processTree(process.pid).filter((pid) => pid !== process.pid && !service.has(pid));
}

function processKind(pid) {
  try {
    const commandLine = readFileSync(`/proc/${pid}/cmdline`, "utf8");
    const type = commandLine.match(/--type=([\w-]+)/)?.[1] ?? "browser";
    // A utility process by its service: network, audio, storage (IndexedDB).
    return type === "utility" ? (commandLine.match(/--utility-sub-type=([\w.]+)/)?.[1].split(".").at(-1) ?? type) : type;
  } catch {
    return "gone";
  }
}

function cpuSnapshot(servicePid) {
  return new Map(
    browserProcesses(servicePid).map((pid) => {
      const kind = processKind(pid);
      return [pid, { ns: cpuNs(pid), kind, threads: kind === "renderer" ? threadsNs(pid) : {} }];
    }),
  );
}

// A process may end before the measure does (the audio service when the last track stops): its
// CPU is taken from its last sample, so it is not lost from the sum.
const CPU_SAMPLE_MS = 200;

/**
 * Starts watching the browser's processes; the returned function ends the watch with the CPU
 * seconds they used since: in all, by kind of process, and by thread of the renderer.
 */
function watchCpu(servicePid) {
  const before = cpuSnapshot(servicePid);
  const latest = new Map(before);
  const sample = () => {
    for (const [pid, now] of cpuSnapshot(servicePid)) if (now.ns > 0) latest.set(pid, now);
  };
  const timer = setInterval(sample, CPU_SAMPLE_MS);
  return () => {
    clearInterval(timer);
    sample();
    return cpuBetween(before, latest);
  };
}

function cpuBetween(before, after) {
  const byKind = {};
  let total = 0;
  for (const [pid, now] of after) {
    const seconds = (now.ns - (before.get(pid)?.ns ?? 0)) / 1e9;
    byKind[now.kind] = (byKind[now.kind] ?? 0) + seconds;
    total += seconds;
    for (const [name, ns] of Object.entries(now.threads)) {
      const key = `renderer thread ${name}`;
      byKind[key] = (byKind[key] ?? 0) + (ns - (before.get(pid)?.threads[name] ?? 0)) / 1e9;
    }
  }
  return { total, byKind };
}

/** CPU seconds per recorded minute, in all and by kind, of a watch over `seconds`. */
const perMinute = ({ total, byKind }, seconds) => ({
  cpuPerMinute: (total * 60) / seconds,
  byKind: Object.fromEntries(Object.entries(byKind).map(([kind, cpu]) => [kind, (cpu * 60) / seconds])),
});

const waitMs = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What a page does once as it loads (this one fetches and runs its recorder after its first frame,
// over a second of CPU) is no recording's work: the measure starts once the browser is quiet.
const QUIET_WINDOW_MS = 500;
const QUIET_CPU_SECONDS = 0.05;

async function untilQuiet(servicePid) {
  for (let window = 0; window < 60; window += 1) {
    const watch = watchCpu(servicePid);
    await waitMs(QUIET_WINDOW_MS);
    if (watch().total < QUIET_CPU_SECONDS) return;
  }
  throw new Error("the browser did not go quiet after the page loaded");
}

/** Waits until `endsAt` (performance.now()), measuring the steady stretch of a recording that began at `recordingAt`. */
async function waitMeasuringSteady(servicePid, recordingAt, endsAt) {
  await waitMs(Math.max(0, recordingAt + STEADY_AFTER_MS - performance.now()));
  const used = watchCpu(servicePid);
  await waitMs(STEADY_MS);
  const steady = perMinute(used(), STEADY_MS / 1000);
  await waitMs(Math.max(0, endsAt - performance.now()));
  return steady;
}

// Playwright's own waiting polls the page every frame and its click checks the target over
// several frames: CPU that the bare page, awaited through one promise, does not pay. The page is
// clicked where a user clicks, and the status is awaited from inside the page, as the bare page is.
async function clickAt(page, selector) {
  const box = await page.locator(selector).boundingBox();
  if (!box) throw new Error(`${selector} is not on the screen`);
  if (box.y + box.height > page.viewportSize().height) throw new Error(`${selector} is below the window`);
  return () => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

function statusShows(page, text, timeoutMs) {
  return page.evaluate(
    ({ text, timeoutMs }) =>
      new Promise((resolve, reject) => {
        const status = document.querySelector("#tsRecordStatus");
        const timer = setTimeout(() => reject(new Error(`the status never showed "${text}"`)), timeoutMs);
        // Settled once the frame that shows it has been drawn: that frame's work is the step's.
        const check = () => {
          if (!status.textContent.includes(text)) return false;
          clearTimeout(timer);
          observer.disconnect();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve()));
          return true;
        };
        const observer = new MutationObserver(check);
        if (!check()) observer.observe(status, { childList: true, characterData: true, subtree: true });
      }),
    { text, timeoutMs },
  );
}

async function storageUsed(page) {
  return page.evaluate(async () => (await navigator.storage.estimate()).usage ?? 0);
}

/** The page records `seconds` in audio mode, is stopped, and has sent everything. */
async function recordThroughPage(service, seconds, { encoded = false, rotationMs = SHORT_ROTATION_MS, sampleStorage = false } = {}) {
  // `sampleStorage`: the storage used is read every second, which costs the browser CPU of its own
  // (a call into the page, the quota manager's count): only the run that reports the peak pays it.
  return inBrowser({ locale: "ru-RU" }, async (page) => {
    await page.addInitScript(
      ({ base, rotation }) => {
        localStorage.setItem("ts_base_url", base);
        if (rotation) sessionStorage.setItem("ts_test_rotation_ms", String(rotation));
      },
      { base: service.url, rotation: rotationMs },
    );
    await page.addInitScript(watchSlices);
    if (encoded) await page.addInitScript(hideMediaRecorderWebm);
    await page.goto(service.url + "/");
    // Scrolled to as a user scrolls to it, before the measure.
    await page.locator("#tsRecordStop").scrollIntoViewIfNeeded();
    await untilQuiet(service.child.pid);
    const clickStart = await clickAt(page, "#tsRecordStart");
    const cpuUsed = watchCpu(service.child.pid);
    const startedAt = performance.now();
    const startUsed = watchCpu(service.child.pid);
    const recording = statusShows(page, "Идёт запись встречи...", 60_000);
    await clickStart();
    await recording;
    const startCpu = startUsed().total;
    const recordingAt = performance.now();
    let peakUsage = 0;
    let steady = null;
    if (sampleStorage) {
      while (performance.now() - startedAt < seconds * 1000) {
        peakUsage = Math.max(peakUsage, await storageUsed(page));
        await waitMs(SAMPLE_MS);
      }
    } else {
      steady = await waitMeasuringSteady(service.child.pid, recordingAt, startedAt + seconds * 1000);
    }
    const clickStop = await clickAt(page, "#tsRecordStop");
    const stopUsed = watchCpu(service.child.pid);
    const ready = statusShows(page, "Запись готова.", 120_000);
    await clickStop();
    await ready;
    const stopCpu = stopUsed().total;
    const cpu = cpuUsed();
    // What the page costs while the user reads the finished recording's screen.
    const restUsed = watchCpu(service.child.pid);
    await waitMs(REST_MS);
    const rest = perMinute(restUsed(), REST_MS / 1000);
    const recorded = await page.evaluate(() => ({
      startedAt: window.__recorderStartedAt,
      kept: window.__keptSlices,
      mime: (window.__tsMeetingDiagnostics ?? []).find((entry) => entry.code === "recording_stream_ready")?.detail ?? "",
    }));
    return {
      ...perMinute(cpu, seconds),
      atRisk: secondsAtRisk(recorded),
      slowestWrite: Math.max(0, ...recorded.kept.map((slice) => slice.committed - slice.delivered)) / 1000,
      peakUsage,
      steady,
      startCpu,
      stopCpu,
      rest,
      mime: recorded.mime,
    };
  });
}

/**
 * The longest time any stretch of recording waited to be kept: a slice's commit minus the end of
 * what the slice before it held (the recorder's start for the first one).
 */
function secondsAtRisk({ startedAt, kept }) {
  let coveredUntil = startedAt;
  let worst = 0;
  for (const slice of [...kept].sort((a, b) => a.delivered - b.delivered)) {
    worst = Math.max(worst, slice.committed - coveredUntil);
    coveredUntil = slice.delivered;
  }
  return worst / 1000;
}

async function recordBare(service, seconds, { floor = false } = {}) {
  return inBrowser({}, async (page) => {
    await page.route(`${service.url}/bare-recorder.html`, (route) => route.fulfill({ contentType: "text/html", body: BARE_PAGE }));
    await page.goto(`${service.url}/bare-recorder.html`);
    await untilQuiet(service.child.pid);
    const cpuUsed = watchCpu(service.child.pid);
    const startedAt = performance.now();
    await page.evaluate(({ sliceMs, floor }) => window.startBare(sliceMs, floor), { sliceMs: 4000, floor });
    const steady = await waitMeasuringSteady(service.child.pid, performance.now(), startedAt + seconds * 1000);
    const bytes = await page.evaluate(() => window.stopBare());
    if (bytes === 0) throw new Error("the bare recorder recorded nothing");
    return { ...perMinute(cpuUsed(), seconds), steady };
  });
}

/** A figure with nothing to compare it with in the same run. */
const emitAlone = (figure, unit, values, target = {}) => emitRow({ figure, unit, values, reference: null, target });

const rounded = (byKind) => Object.fromEntries(Object.entries(byKind).map(([kind, value]) => [kind, Number(value.toFixed(2))]));

// A browser of its own for every recording, with its profile on disk as a user's is, so that
// IndexedDB writes to disk and only that browser's processes are measured; `use` gets its page.
async function inBrowser(options, use) {
  const profile = mkdtempSync(join(tmpdir(), "quillo-bench-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QUILLO_CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      "--auto-accept-this-tab-capture",
    ],
    permissions: ["microphone"],
    ...options,
  });
  try {
    return await use(context.pages()[0] ?? (await context.newPage()));
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const service = await startService(args.page);
try {
  const runs = { page: [], encoded: [], bare: [], floor: [] };
  for (let run = 0; run < Number(args.runs); run += 1) {
    runs.page.push(await recordThroughPage(service, SECONDS));
    runs.bare.push(await recordBare(service, SECONDS));
    runs.encoded.push(await recordThroughPage(service, SECONDS, { encoded: true }));
    runs.floor.push(await recordBare(service, SECONDS, { floor: true }));
    const [page, bare, encoded, floor] = [runs.page, runs.bare, runs.encoded, runs.floor].map((list) => list.at(-1));
    process.stderr.write(
      `recording run ${run + 1}: page ${page.cpuPerMinute.toFixed(1)} s/min (${page.mime}), encoded ${encoded.cpuPerMinute.toFixed(1)} s/min ` +
        `(${encoded.mime}), bare with mix and clock ${floor.cpuPerMinute.toFixed(1)} s/min, bare ${bare.cpuPerMinute.toFixed(1)} s/min; ` +
        `steady: page ${page.steady.cpuPerMinute.toFixed(2)}, encoded ${encoded.steady.cpuPerMinute.toFixed(2)}, bare ${bare.steady.cpuPerMinute.toFixed(2)} s/min; at risk ${page.atRisk.toFixed(2)} / ${encoded.atRisk.toFixed(2)} s\n` +
        `  by process, s/min: page ${JSON.stringify(rounded(page.byKind))} encoded ${JSON.stringify(rounded(encoded.byKind))} bare ${JSON.stringify(rounded(bare.byKind))} ` +
        `bare with mix and clock ${JSON.stringify(rounded(floor.byKind))}\n`,
    );
  }
  const bare = { label: "bare page, MediaRecorder alone, same fake devices", values: runs.bare.map((r) => r.cpuPerMinute * 1000) };
  for (const [figure, list, target] of [
    ["7 page CPU per recorded minute, Chromium (MediaRecorder)", runs.page, { ratioMax: 1.15 }],
    ["7 the same with the encoded recorder (the Linux host's)", runs.encoded, { ratioMax: 1.15 }],
    ["7 (diagnosis) the bare page mixing both sources as the page does, with a line of elapsed time rewritten each second", runs.floor, {}],
  ]) {
    emitRow({ figure, unit: "ms", values: list.map((r) => r.cpuPerMinute * 1000), reference: bare, target });
  }
  // The audio service captures the same fake devices for every variant, and is the noisiest
  // process of all: without it, what the pages themselves do stands out from the machine's drift.
  const withoutAudioService = (r) => (r.cpuPerMinute - (r.byKind.AudioService ?? 0)) * 1000;
  const bareAlone = { label: "bare page, without its audio service", values: runs.bare.map(withoutAudioService) };
  for (const [figure, list] of [
    ["7 (diagnosis) the page without the audio service (MediaRecorder)", runs.page],
    ["7 (diagnosis) the bare page with the mix and the clock, without the audio service", runs.floor],
  ]) {
    emitRow({ figure, unit: "ms", values: list.map(withoutAudioService), reference: bareAlone, target: {} });
  }
  // Without what a recording pays once (its start and stop) and the test's frequent rotations.
  const bareSteady = { label: "bare page, the same stretch of its recording", values: runs.bare.map((r) => r.steady.cpuPerMinute * 1000) };
  for (const [figure, list] of [
    [`7 (diagnosis) steady recording, ${STEADY_MS / 1000} s before the first rotation (MediaRecorder)`, runs.page],
    [`7 (diagnosis) steady recording, ${STEADY_MS / 1000} s before the first rotation (encoded recorder)`, runs.encoded],
    [`7 (diagnosis) steady recording, the same stretch (bare page with the mix and the clock)`, runs.floor],
  ]) {
    emitRow({ figure, unit: "ms", values: list.map((r) => r.steady.cpuPerMinute * 1000), reference: bareSteady, target: {} });
  }
  // Where the difference is: each kind of process against the same one of the bare page.
  const kinds = [...new Set([...runs.page, ...runs.encoded, ...runs.bare].flatMap((r) => Object.keys(r.byKind)))];
  for (const kind of kinds.filter((k) => runs.page.some((r) => (r.byKind[k] ?? 0) * 1000 >= 200))) {
    emitRow({
      figure: `7 (diagnosis) the page's ${kind} alone (MediaRecorder)`,
      unit: "ms",
      values: runs.page.map((r) => (r.byKind[kind] ?? 0) * 1000),
      reference: { label: `bare page's ${kind}`, values: runs.bare.map((r) => (r.byKind[kind] ?? 0) * 1000) },
      target: {},
    });
  }
  // What a recording costs once, whatever its length: inside the figures above.
  emitAlone("7 (diagnosis) the page's start of a recording, from the click until it records (MediaRecorder)", "ms", runs.page.map((r) => r.startCpu * 1000));
  emitAlone("7 (diagnosis) the page's stop of a recording, from the click until it is ready (MediaRecorder)", "ms", runs.page.map((r) => r.stopCpu * 1000));
  emitAlone(`7 (diagnosis) the page at rest once the recording is ready, CPU per minute over ${REST_MS / 1000} s (MediaRecorder)`, "ms", runs.page.map((r) => r.rest.cpuPerMinute * 1000));
  const pageRuns = [...runs.page, ...runs.encoded];
  emitAlone("8 recording not yet in IndexedDB, worst moment of each recording", "s", pageRuns.map((r) => r.atRisk), { atMost: 5 });
  emitAlone("8 (diagnosis) slowest IndexedDB write of a slice (the rest is the 4 s slice)", "s", pageRuns.map((r) => r.slowestWrite));

  const longSeconds = Number(args["long-seconds"]);
  if (longSeconds > 0) {
    // The real 240 s rotation: storage grows for one rotation and falls when its chunk is
    // accepted, so every later rotation of a longer meeting repeats this peak.
    const long = await recordThroughPage(service, longSeconds, { rotationMs: 0, sampleStorage: true });
    emitAlone(`8 IndexedDB storage at peak, meeting through a full rotation (${longSeconds} s)`, "KiB", [long.peakUsage / 1024]);
    emitAlone("8 the page's CPU over a 60-minute meeting (per-minute rate of that run × 60)", "s", [long.cpuPerMinute * 60]);
    // What a user's meeting costs a minute, start, stop and the real rotation included; apart from
    // the run above, whose storage sampling costs CPU of its own.
    const meeting = await recordThroughPage(service, longSeconds, { rotationMs: 0 });
    const bareMeeting = await recordBare(service, longSeconds);
    emitRow({
      figure: `7 (diagnosis) page CPU per recorded minute over a meeting of ${longSeconds} s, the real rotation (MediaRecorder)`,
      unit: "ms",
      values: [meeting.cpuPerMinute * 1000],
      reference: { label: "bare page, a recording as long", values: [bareMeeting.cpuPerMinute * 1000] },
      target: {},
    });
  }
} finally {
  service.child.kill();
}
