// Start-up and memory, host against the bare web view, alternating run by run. Both run with the
// preloaded marks library, which prints when each program first answers the page (the host's answer
// to `get_platform`; the bare program prints its own at DOMContentLoaded) and when the first frame
// holding the page's hero is drawn. Memory is the resident memory summed over the program and its
// web-view processes, read once the page is ready and has settled.
// Needs a display (Xvfb) and a D-Bus session; WEBKIT_DISABLE_COMPOSITING_MODE=1 is set by spawnHost.
//   node bench/startup/startup.mjs --host H --bare B --mark LIB --page index.html [--runs 7]
import { setTimeout as sleep } from "node:timers/promises";
import { parseArgs } from "node:util";
import { newProfile, spawnHost } from "../../tests/desktop/support/host.mjs";
import { emitRow } from "../lib/rows.mjs";
import { cpuNs, killTree, processName, processTree, residentKiB } from "../../tests/desktop/support/processes.mjs";

const { values: args } = parseArgs({
  options: {
    host: { type: "string" }, bare: { type: "string" }, mark: { type: "string" }, page: { type: "string" },
    runs: { type: "string", default: "7" }, settle: { type: "string", default: "2000" },
  },
});
const READY_TIMEOUT_MS = 60_000;
// Printed by the marks library, each once: page asked for, load committed, DOMContentLoaded, first answer, frame.
const MARKS = ["loading", "committed", "dom", "ready", "painted"];
// What the sandbox adds beside the web views' own processes.
const SANDBOX_HELPERS = new Set(["bwrap", "xdg-dbus-proxy"]);
// The web view's own processes, by their names as the kernel cuts them.
const WEB_PROCESS = new Set(["WebKitWebProces"]);
const NETWORK_PROCESS = new Set(["WebKitNetworkPr"]);
const sumOf = (pids, value) => pids.reduce((sum, pid) => sum + value(pid), 0);

// Spawns, waits for both marks on stderr, lets the page settle, reads memory, ends it all.
async function measure(executable, programArgs, env) {
  const started = process.hrtime.bigint();  // CLOCK_MONOTONIC, like the marks
  const program = spawnHost(newProfile(), { executable, args: programArgs, env });
  try {
    let readyCpu = null;
    const marks = await new Promise((resolve, reject) => {
      let text = "";
      const found = {};
      const timer = setTimeout(() => reject(new Error(`${executable}: no marks in time`)), READY_TIMEOUT_MS);
      program.child.stderr.on("data", (chunk) => {
        text += chunk;
        for (const name of MARKS) {
          const match = found[name] === undefined && text.match(new RegExp(`^${name} (\\d+)$`, "m"));
          if (!match) continue;
          found[name] = BigInt(match[1]);
          // Read at once: the CPU figure is what was spent until the answer.
          if (name === "ready") readyCpu = cpuOf(program.child.pid);
        }
        if (MARKS.every((name) => found[name] !== undefined)) {
          clearTimeout(timer);
          resolve(found);
        }
      });
      program.exited.then(({ code, signal, stderr }) => reject(new Error(`${executable} ended (${code ?? signal}): ${stderr}`)));
    });
    await sleep(Number(args.settle));
    const tree = processTree(program.child.pid);
    const helpers = tree.filter((pid) => SANDBOX_HELPERS.has(processName(pid)));
    return {
      ms: Number(marks.ready - started) / 1e6,
      paintMs: Number(marks.painted - started) / 1e6,
      loadingMs: Number(marks.loading - started) / 1e6,
      committedMs: Number(marks.committed - started) / 1e6,
      domMs: Number(marks.dom - started) / 1e6,
      domToReadyMs: Number(marks.ready - marks.dom) / 1e6,
      ...readyCpu,
      mib: sumOf(tree, residentKiB) / 1024,
      uiMib: residentKiB(program.child.pid) / 1024,
      helperMib: sumOf(helpers, residentKiB) / 1024,
      processes: tree.length,
    };
  } finally {
    const tree = processTree(program.child.pid);
    await program.kill();
    killTree(tree.slice(1));
  }
}

// CPU time so far of the whole tree, of the program's own (UI) process, of the sandbox's helpers and
// of the web view's web and network processes.
function cpuOf(root) {
  const tree = processTree(root);
  const cpuOfNamed = (names) => sumOf(tree.filter((pid) => names.has(processName(pid))), cpuNs) / 1e6;
  return {
    cpuMs: sumOf(tree, cpuNs) / 1e6,
    uiCpuMs: cpuNs(root) / 1e6,
    helperCpuMs: cpuOfNamed(SANDBOX_HELPERS),
    webCpuMs: cpuOfNamed(WEB_PROCESS),
    networkCpuMs: cpuOfNamed(NETWORK_PROCESS),
  };
}

const host = () => measure(args.host, [], { LD_PRELOAD: args.mark });
// The bare program gets the library too, so both load the same code.
const bare = () => measure(args.bare, [args.page], { LD_PRELOAD: args.mark });
// A diagnosis: the host runs its web processes in WebKit's sandbox where bubblewrap can start.
const bareSandboxed = () => measure(args.bare, ["--sandbox", args.page], { LD_PRELOAD: args.mark });

// One unrecorded round warms the file cache for all three.
await host();
await bare();
await bareSandboxed();
const hostRuns = [];
const bareRuns = [];
const sandboxedRuns = [];
for (let run = 0; run < Number(args.runs); run += 1) {
  hostRuns.push(await host());
  bareRuns.push(await bare());
  sandboxedRuns.push(await bareSandboxed());
  const line = (r) =>
    `${r.ms.toFixed(0)} ms (CPU ${r.cpuMs.toFixed(0)} ms, UI ${r.uiCpuMs.toFixed(0)} ms), painted ${r.paintMs.toFixed(0)} ms, ` +
    `${r.mib.toFixed(0)} MiB in ${r.processes} processes`;
  process.stderr.write(
    `startup run ${run + 1}: host ${line(hostRuns.at(-1))}; bare ${line(bareRuns.at(-1))}; ` +
      `bare sandboxed ${line(sandboxedRuns.at(-1))}\n`,
  );
}

const SANDBOXED = "bare web view in WebKit's sandbox";
const rows = [
  ["1 start-up to first bridge answer", "ms", "ms", "bare web view, DOMContentLoaded", { ratioMax: 1.05 }],
  ["1 (diagnosis) the same, against the bare web view sandboxed", "ms", "ms", `${SANDBOXED}, DOMContentLoaded`, {}, sandboxedRuns],
  ["1 (diagnosis) start-up to asking the view for the page", "ms", "loadingMs", `${SANDBOXED}, same mark`, {}, sandboxedRuns],
  ["1 (diagnosis) start-up to the first load committed", "ms", "committedMs", `${SANDBOXED}, same mark`, {}, sandboxedRuns],
  ["1 (diagnosis) start-up to DOMContentLoaded", "ms", "domMs", `${SANDBOXED}, same mark`, {}, sandboxedRuns],
  // The bare program answers at DOMContentLoaded itself: nothing to set beside this one.
  ["1 (diagnosis) DOMContentLoaded to the first bridge answer", "ms", "domToReadyMs", null, {}, null],
  ["1 CPU time of all its processes until then", "ms", "cpuMs", "bare web view", { ratioMax: 1.05 }],
  ["1 (diagnosis) the same, against the bare web view sandboxed", "ms", "cpuMs", SANDBOXED, {}, sandboxedRuns],
  ["1 (diagnosis) CPU time of the UI process alone until then", "ms", "uiCpuMs", "bare web view's UI process", {}],
  ["1 (diagnosis) CPU time of the web process until then", "ms", "webCpuMs", `${SANDBOXED}, the same`, {}, sandboxedRuns],
  ["1 (diagnosis) CPU time of the network process until then", "ms", "networkCpuMs", `${SANDBOXED}, the same`, {}, sandboxedRuns],
  ["1 (diagnosis) CPU time of the sandbox's bubblewrap and D-Bus proxy until then", "ms", "helperCpuMs", `${SANDBOXED}, the same`, {}, sandboxedRuns],
  ["1 start-up to the first frame with the hero drawn", "ms", "paintMs", "bare web view, same mark", { ratioMax: 1.05 }],
  ["1 (diagnosis) the same, against the bare web view sandboxed", "ms", "paintMs", `${SANDBOXED}, same mark`, {}, sandboxedRuns],
  ["2 memory once ready (RSS, all processes)", "MiB", "mib", "bare web view", { ratioMax: 1.03 }],
  ["2 (diagnosis) the same, against the bare web view sandboxed", "MiB", "mib", SANDBOXED, {}, sandboxedRuns],
  ["2 (diagnosis) the UI process alone", "MiB", "uiMib", "bare web view's UI process", {}],
  ["2 (diagnosis) the sandbox's bubblewrap and D-Bus proxy", "MiB", "helperMib", `${SANDBOXED}, the same`, {}, sandboxedRuns],
];
for (const [figure, unit, key, label, target, referenceRuns = bareRuns] of rows) {
  emitRow({
    figure,
    unit,
    values: hostRuns.map((r) => r[key]),
    reference: referenceRuns && { label, values: referenceRuns.map((r) => r[key]) },
    target,
  });
}
