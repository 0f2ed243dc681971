// The machine a run was measured on, as one Markdown list. With QUILLO_BENCH_LOADS naming a file
// of 1-minute load averages sampled during the run (one a line), their spread is listed too.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { release, totalmem } from "node:os";

function command(name, args) {
  try {
    return execFileSync(name, args, { encoding: "utf8" }).trim();
  } catch {
    return "unknown";
  }
}

function loadDuringRun() {
  const path = process.env.QUILLO_BENCH_LOADS;
  if (!path || !existsSync(path)) return [];
  const loads = readFileSync(path, "utf8").split("\n").filter(Boolean).map(Number).sort((a, b) => a - b);
  if (loads.length === 0) return [];
  const median = loads[loads.length >> 1];
  return [`- load average (1 min) during the run: median ${median} (${loads[0]}–${loads.at(-1)}, ${loads.length} samples)`];
}

export function describeMachine() {
  const cpu = readFileSync("/proc/cpuinfo", "utf8").match(/^model name\s*:\s*(.+)$/m)?.[1] ?? "unknown";
  return [
    `- CPU: ${cpu}; nproc ${command("nproc", [])}`,
    `- memory: ${(totalmem() / 1024 ** 3).toFixed(1)} GiB`,
    `- kernel: Linux ${release()}`,
    `- WebKitGTK: ${command("pkg-config", ["--modversion", "webkit2gtk-4.1"])}`,
    ...loadDuringRun(),
  ].join("\n");
}
