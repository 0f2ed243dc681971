// The installed package as a desktop uses it: the program started from its desktop entry's Exec
// line shows a window that shells match to the entry, with the page running inside it.
import assert from "node:assert/strict";
import { execFile, execFileSync } from "node:child_process";
import { existsSync, readFileSync, readlinkSync } from "node:fs";
import { promisify } from "node:util";
import { test } from "node:test";
import { driveHost, newProfile, origin, settings, spawnHost } from "../desktop/support/host.mjs";
import { mappedFiles, webProcessesOf } from "../desktop/support/processes.mjs";
import { waitFor } from "../desktop/support/wait.mjs";

const run = promisify(execFile);

function readDesktopEntry(path) {
  const lines = readFileSync(path, "utf8").split("\n");
  return Object.fromEntries(lines.filter((line) => /^[A-Za-z]+=/.test(line)).map((line) => line.split(/=(.*)/s, 2)));
}

const entry = readDesktopEntry(`/usr/share/applications/${settings.appId}.desktop`);
// The Exec line split as a launcher splits it, without field codes: the entry takes no files or URLs.
const [program, ...args] = entry.Exec.split(/\s+/).filter((word) => word && !/^%[fFuUick]$/.test(word));
// An address nothing listens on: the page must not reach the real service from a test.
const env = { QUILLO_SERVICE_URL: "http://127.0.0.1:9" };

async function windowsOf(pid) {
  const found = await run("xdotool", ["search", "--onlyvisible", "--pid", String(pid)]).catch(() => null);
  return found?.stdout.trim().split("\n");
}

async function wmClass(windowId) {
  const { stdout } = await run("xprop", ["-id", windowId, "WM_CLASS"]);
  return [...stdout.matchAll(/"([^"]*)"/g)].map(([, value]) => value);
}

test("the entry's icon is in the hicolor theme, drawn to scale and at each size of the icon set", () => {
  const sizes = ["16x16", "24x24", "32x32", "128x128", "128x128@2", "256x256", "scalable"];
  const missing = sizes.filter((size) =>
    [".png", ".svg"].every((extension) => !existsSync(`/usr/share/icons/hicolor/${size}/apps/${entry.Icon}${extension}`)),
  );
  assert.deepEqual(missing, []);
});

test("the Exec line starts the installed program, whose window carries the entry's WM_CLASS", async (t) => {
  const host = spawnHost(newProfile(), { executable: program, args, env });
  t.after(() => host.kill());
  assert.equal(readlinkSync(`/proc/${host.child.pid}/exe`), "/usr/bin/quillo");
  const [windowId] = await waitFor(() => windowsOf(host.child.pid), "the window", 60000);
  assert.equal((await run("xdotool", ["getwindowname", windowId])).stdout.trim(), "Quillo");
  assert.deepEqual(await wmClass(windowId), [entry.StartupWMClass, entry.StartupWMClass]);
});

test("the program the Exec line starts shows the page", async (t) => {
  const executable = execFileSync("sh", ["-c", 'command -v "$0"', program], { encoding: "utf8" }).trim();
  const host = await driveHost(newProfile(), { executable, args, env });
  t.after(() => host.close());
  assert.equal(await host.page.execute("return location.origin"), origin);
  // The hero line comes from the host through the bridge: page, injected scripts and host all work.
  const heroLine = () => host.page.execute("return document.querySelector('.ts__eyebrow').textContent");
  await waitFor(async () => (await heroLine()) === "Quillo для Linux · Запись системного звука", "the desktop hero line");
  // The web process found the host's module where the package put it.
  const webProcesses = host.pids().flatMap(webProcessesOf);
  assert.ok(webProcesses.length > 0);
  for (const pid of webProcesses) assert.ok(mappedFiles(pid).has("/usr/lib/quillo/web-extensions/libquillo-web-process.so"), `web process ${pid}`);
});
