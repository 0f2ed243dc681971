// The machine a run was measured on, as one Markdown list.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { release, totalmem } from "node:os";

function command(name, args) {
  try {
    return execFileSync(name, args, { encoding: "utf8" }).trim();
  } catch {
    return "unknown";
  }
}

export function describeMachine() {
  const cpu = readFileSync("/proc/cpuinfo", "utf8").match(/^model name\s*:\s*(.+)$/m)?.[1] ?? "unknown";
  return [
    `- CPU: ${cpu}; nproc ${command("nproc", [])}`,
    `- memory: ${(totalmem() / 1024 ** 3).toFixed(1)} GiB`,
    `- kernel: Linux ${release()}`,
    `- WebKitGTK: ${command("pkg-config", ["--modversion", "webkit2gtk-4.1"])}`,
  ].join("\n");
}
