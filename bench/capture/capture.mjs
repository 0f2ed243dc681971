// Capture: the host's capture thread (run by capture_probe over the real PulseAudio source) and
// `parec` record the monitor of the default sink at the same time while paplay plays a known
// noise (after a short lead-in of silence) into it. Reported: CPU time per minute of played audio,
// and the played frames missing from each recording (compared sample for sample); beside them,
// what a thread that only sleeps the capture's pause costs, the floor of polling every 10 ms.
// The capture and both `parec` run on one core: on a virtual machine a core's speed and sleep
// states vary so much that, spread over cores, the same build's figure changed by 2.5 times from
// run to run.
// Needs a PulseAudio server whose default sink is float32le 48 kHz stereo (scripts/bench starts one).
//   node bench/capture/capture.mjs --probe build/bench/capture_probe [--runs 3] [--seconds 20]
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";
import { parseArgs } from "node:util";
import { cpuNs } from "../../tests/desktop/support/processes.mjs";
import { emitRow } from "../lib/rows.mjs";
import { readWavData, noise, missingFrames } from "./samples.mjs";

const { values: args } = parseArgs({
  options: { probe: { type: "string" }, runs: { type: "string", default: "3" }, seconds: { type: "string", default: "20" } },
});
const RATE = 48_000;
const CHANNELS = 2;
const LEAD_IN_FRAMES = RATE / 10;
const RAW = ["--raw", "--format=float32le", `--rate=${RATE}`, `--channels=${CHANNELS}`];
const seconds = Number(args.seconds);
// Not the first core, which takes more of the machine's interrupts, where there is another.
const CORE = String(availableParallelism() > 1 ? 1 : 0);

function lines(stream) {
  const queue = [];
  const waiting = [];
  createInterface({ input: stream }).on("line", (line) => (waiting.length ? waiting.shift()(line) : queue.push(line)));
  return () => (queue.length ? Promise.resolve(queue.shift()) : new Promise((resolve) => waiting.push(resolve)));
}

function startParec(path, options) {
  return spawn("sh", ["-c", `exec taskset -c ${CORE} parec --device=@DEFAULT_MONITOR@ ${[...RAW, ...options].join(" ")} > "${path}"`], { stdio: "inherit" });
}

async function run(dir, index) {
  const played = join(dir, `played-${index}.raw`);
  const playedBytes = noise(seconds * RATE * CHANNELS, index + 1);
  // The sink skips the first few frames of a new stream; a lead-in of silence takes that loss.
  writeFileSync(played, Buffer.concat([Buffer.alloc(LEAD_IN_FRAMES * CHANNELS * 4), playedBytes]));
  const probeWav = join(dir, `probe-${index}.wav`);
  const parecRaw = join(dir, `parec-${index}.raw`);

  const probe = spawn("taskset", ["-c", CORE, args.probe, probeWav], { stdio: ["pipe", "pipe", "inherit"] });
  const probeLine = lines(probe.stdout);
  if ((await probeLine()) !== "started") throw new Error("capture_probe did not start");
  const parec = startParec(parecRaw, []);
  // Not the reference, a diagnosis: parec asked for the capture's own 10 ms fragments.
  const parecSmall = startParec(join(dir, `parec-10ms-${index}.raw`), ["--latency-msec=10"]);
  await sleep(1000);  // both streams connected and delivering the sink's zeros

  const paplay = spawn("paplay", [...RAW, played], { stdio: "inherit" });
  const [played_code] = await once(paplay, "exit");
  if (played_code !== 0) throw new Error(`paplay failed (${played_code})`);
  await sleep(1000);  // what is still in the buffers reaches both

  const parecCpu = cpuNs(parec.pid);
  const parecSmallCpu = cpuNs(parecSmall.pid);
  probe.stdin.write("stop\n");
  const [, probeCpu, pauseCpu] = (await probeLine()).match(/^cpu_ns (\d+) pause_ns (\d+)$/).map(Number);
  parec.kill("SIGINT");
  parecSmall.kill("SIGINT");
  await Promise.all([once(probe, "exit"), once(parec, "exit"), once(parecSmall, "exit")]);

  const probeData = readWavData(readFileSync(probeWav), { rate: RATE, channels: CHANNELS });
  const result = {
    probeCpuMsPerMin: probeCpu / 1e6 / (seconds / 60),
    pauseCpuMsPerMin: pauseCpu / 1e6 / (seconds / 60),
    parecCpuMsPerMin: parecCpu / 1e6 / (seconds / 60),
    parecSmallCpuMsPerMin: parecSmallCpu / 1e6 / (seconds / 60),
    probeLost: missingFrames(playedBytes, probeData, CHANNELS),
    parecLost: missingFrames(playedBytes, readFileSync(parecRaw), CHANNELS),
  };
  process.stderr.write(`capture run ${index + 1}: ${JSON.stringify(result)}\n`);
  return result;
}

const dir = mkdtempSync(join(tmpdir(), "quillo-capture-bench-"));
try {
  const runs = [];
  for (let index = 0; index < Number(args.runs); index += 1) runs.push(await run(dir, index));
  emitRow({
    figure: "6 capture thread CPU per audio minute",
    unit: "ms",
    values: runs.map((r) => r.probeCpuMsPerMin),
    reference: { label: "parec on the same monitor", values: runs.map((r) => r.parecCpuMsPerMin) },
    target: { ratioMax: 1.0 },
  });
  emitRow({
    figure: "6 (diagnosis) the same, against parec with 10 ms fragments",
    unit: "ms",
    values: runs.map((r) => r.probeCpuMsPerMin),
    reference: { label: "parec --latency-msec=10", values: runs.map((r) => r.parecSmallCpuMsPerMin) },
    target: {},
  });
  emitRow({
    figure: "6 (diagnosis) a thread beside it that only sleeps the capture's 10 ms pause",
    unit: "ms",
    values: runs.map((r) => r.pauseCpuMsPerMin),
    reference: null,
    target: {},
  });
  emitRow({
    figure: "6 played frames lost by the capture",
    unit: "frames",
    values: runs.map((r) => r.probeLost),
    reference: { label: "lost by parec", values: runs.map((r) => r.parecLost) },
    target: { atMost: 0 },
  });
} finally {
  rmSync(dir, { recursive: true, force: true });
}
