// A process and everything it started, read from /proc: the host's web-view processes are its
// descendants (possibly behind a sandbox launcher).
import { readdirSync, readFileSync } from "node:fs";

/** The fields of /proc/PID/stat after the command name, from the state on (field 3); throws once it is gone. */
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  // The command name may hold spaces and parentheses; the fields after its last ')' do not.
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

function parentOf(pid) {
  try {
    return Number(statFields(pid)[1]);
  } catch {
    return -1;
  }
}

export function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const parent = parentOf(entry);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const tree = [];
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop();
    tree.push(pid);
    pending.push(...(children.get(pid) ?? []));
  }
  return tree;
}

export function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "gone";
  }
}

/** The web processes a host started, behind the sandbox's launcher or not. */
export const webProcessesOf = (hostPid) => processTree(hostPid).filter((pid) => processName(pid) === "WebKitWebProces");

/** The files a process has mapped, such as the libraries it loaded; none once it is gone. */
export function mappedFiles(pid) {
  try {
    return new Set(readFileSync(`/proc/${pid}/maps`, "utf8").split("\n").map((line) => line.split(/\s+/)[5]).filter(Boolean));
  } catch {
    return new Set();
  }
}

export function residentKiB(pid) {
  try {
    const match = readFileSync(`/proc/${pid}/status`, "utf8").match(/^VmRSS:\s+(\d+) kB$/m);
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// The kernel reports a process's user and system time in ticks of 1/100 s (USER_HZ) on every
// Linux platform.
const NS_PER_TICK = 1e7;

/**
 * CPU time used so far by a process, in nanoseconds (0 once it is gone). Two counts fall short
 * of it: the sum over its live threads misses the threads that have ended, and its user and system
 * time keeps those but is cut to whole ticks. The larger is the closer: exact while no thread has
 * ended, within two ticks after.
 */
export function cpuNs(pid) {
  try {
    const [utime, stime] = statFields(pid).slice(11, 13).map(Number);
    let liveThreads = 0;
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      liveThreads += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
    }
    return Math.max((utime + stime) * NS_PER_TICK, liveThreads);
  } catch {
    return 0;
  }
}

/** CPU time of each live thread of a process by thread name, in nanoseconds. */
export function threadsNs(pid) {
  const byName = {};
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const name = readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim().replace(/\d+$/, "");
      byName[name] = (byName[name] ?? 0) + Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
    }
  } catch {
    // gone meanwhile
  }
  return byName;
}

export function killTree(pids) {
  for (const pid of pids) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
}
