// Start-up and memory, host against the bare web view, alternating run by run. Start-up runs from
// spawning the program to its first answer of the page: the host's answer to `get_platform` (marked
// by the preloaded first_bridge_answer library), the bare program's DOMContentLoaded. Memory is the
// resident memory summed over the program and its web-view processes, read once the page is ready
// and has settled.
// Needs a display (Xvfb) and a D-Bus session; WEBKIT_DISABLE_COMPOSITING_MODE=1 is set by spawnHost.
//   node bench/startup/startup.mjs --host H --bare B --mark LIB --page index.html [--runs 7]
import { setTimeout as sleep } from "node:timers/promises";
import { parseArgs } from "node:util";
import { newProfile, spawnHost } from "../../tests/desktop/support/host.mjs";
import { emitRow } from "../lib/rows.mjs";
import { cpuNs, killTree, processTree, residentKiB } from "../lib/processes.mjs";

const { values: args } = parseArgs({
  options: {
    host: { type: "string" }, bare: { type: "string" }, mark: { type: "string" }, page: { type: "string" },
    runs: { type: "string", default: "7" }, settle: { type: "string", default: "2000" },
  },
});
const READY_TIMEOUT_MS = 60_000;

// Spawns, waits for the "ready <ns>" line on stderr, lets the page settle, reads memory, ends it all.
async function measure(executable, programArgs, env) {
  const started = process.hrtime.bigint();  // CLOCK_MONOTONIC, like the mark
  const program = spawnHost(newProfile(), { executable, args: programArgs, env });
  try {
    const readyNs = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error(`${executable}: no ready mark in time`)), READY_TIMEOUT_MS);
      program.child.stderr.on("data", (chunk) => {
        const match = (text += chunk).match(/^ready (\d+)$/m);
        if (match) {
          clearTimeout(timer);
          resolve(BigInt(match[1]));
        }
      });
      program.exited.then(({ code, signal, stderr }) => reject(new Error(`${executable} ended (${code ?? signal}): ${stderr}`)));
    });
    const cpuMs = processTree(program.child.pid).reduce((sum, pid) => sum + cpuNs(pid), 0) / 1e6;
    await sleep(Number(args.settle));
    const tree = processTree(program.child.pid);
    const rssKiB = tree.reduce((sum, pid) => sum + residentKiB(pid), 0);
    return { ms: Number(readyNs - started) / 1e6, cpuMs, mib: rssKiB / 1024, processes: tree.length };
  } finally {
    const tree = processTree(program.child.pid);
    await program.kill();
    killTree(tree.slice(1));
  }
}

const host = () => measure(args.host, [], { LD_PRELOAD: args.mark });
// The bare program gets the library too (it never fires there), so both load the same code.
const bare = () => measure(args.bare, [args.page], { LD_PRELOAD: args.mark });

// One unrecorded round warms the file cache for both.
await host();
await bare();
const hostRuns = [];
const bareRuns = [];
for (let run = 0; run < Number(args.runs); run += 1) {
  hostRuns.push(await host());
  bareRuns.push(await bare());
  const line = (r) => `${r.ms.toFixed(0)} ms (CPU ${r.cpuMs.toFixed(0)} ms) ${r.mib.toFixed(0)} MiB in ${r.processes} processes`;
  process.stderr.write(`startup run ${run + 1}: host ${line(hostRuns.at(-1))}; bare ${line(bareRuns.at(-1))}\n`);
}

emitRow({
  figure: "1 start-up to first bridge answer",
  unit: "ms",
  values: hostRuns.map((r) => r.ms),
  reference: { label: "bare web view, DOMContentLoaded", values: bareRuns.map((r) => r.ms) },
  target: { ratioMax: 1.1 },
});
emitRow({
  figure: "1 (diagnosis) CPU time of all its processes until then",
  unit: "ms",
  values: hostRuns.map((r) => r.cpuMs),
  reference: { label: "bare web view", values: bareRuns.map((r) => r.cpuMs) },
  target: {},
});
emitRow({
  figure: "2 memory once ready (RSS, all processes)",
  unit: "MiB",
  values: hostRuns.map((r) => r.mib),
  reference: { label: "bare web view", values: bareRuns.map((r) => r.mib) },
  target: { ratioMax: 1.05 },
});
