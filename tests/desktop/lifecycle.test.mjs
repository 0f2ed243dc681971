import assert from "node:assert/strict";
import { chmodSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { closeWindow, trayMenu, visibleWindows } from "./support/desktop.mjs";
import { driveHost, newProfile, settings, spawnHost } from "./support/host.mjs";
import { processName, processTree, webProcessesOf } from "./support/processes.mjs";
import { waitFor } from "./support/wait.mjs";

test("\"Выйти\" ends the process with exit code 0, also while the window is hidden", async () => {
  const host = spawnHost(newProfile());
  try {
    await waitFor(async () => (await visibleWindows("Quillo")).length === 1, "the window");
    await closeWindow("Quillo");
    await waitFor(async () => (await visibleWindows("Quillo")).length === 0, "the window to hide");
    const menu = await trayMenu(settings.appId);
    await menu.click("Выйти");
    const { code, signal } = await host.exited;
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  } finally {
    await host.kill();
  }
});

test("local storage survives a restart", async () => {
  const profile = newProfile();
  const first = await driveHost(profile);
  try {
    await first.page.execute("localStorage.setItem('ts_probe', 'kept across restarts')");
    await (await trayMenu(settings.appId)).click("Выйти");
  } finally {
    await first.close();
  }
  const second = await driveHost(profile);
  try {
    assert.equal(await second.page.execute("return localStorage.getItem('ts_probe')"), "kept across restarts");
  } finally {
    await second.close();
  }
});

test("without a display the host says why and fails", async () => {
  const host = spawnHost(newProfile(), { env: { DISPLAY: "", WAYLAND_DISPLAY: "" } });
  const { code, stderr } = await host.exited;
  assert.notEqual(code, 0);
  assert.match(stderr, /^error while running Quillo: cannot open the display$/m);
});

test("a tray that cannot be made ends the start-up with the reason", async () => {
  const profile = newProfile();
  // A file where the tray's icons would go: the folder for them cannot be made.
  const blocked = join(profile.XDG_CACHE_HOME, settings.appId);
  mkdirSync(profile.XDG_CACHE_HOME, { recursive: true });
  writeFileSync(blocked, "");
  const host = spawnHost(profile);
  const { code, stderr } = await host.exited;
  assert.equal(code, 1);
  assert.match(stderr, new RegExp(`^error while running Quillo: cannot create ${blocked}$`, "m"));
});

// A web process and whether bubblewrap stands between it and the host.
function webProcesses(hostPid) {
  const sandboxed = new Set(processTree(hostPid).filter((pid) => processName(pid) === "bwrap").flatMap(processTree));
  return webProcessesOf(hostPid).map((pid) => ({ sandboxed: sandboxed.has(pid) }));
}

test("the page runs in bubblewrap where it can, and the host says why where it cannot", async () => {
  // A bubblewrap that cannot make namespaces, as on systems that forbid them to users.
  const refusing = mkdtempSync(join(tmpdir(), "quillo-bwrap-"));
  writeFileSync(join(refusing, "bwrap"), "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace' >&2\nexit 1\n");
  chmodSync(join(refusing, "bwrap"), 0o755);
  const cases = [
    { env: {}, sandboxed: true, said: null },
    {
      env: { PATH: `${refusing}:${process.env.PATH}` },
      sandboxed: false,
      said: "Quillo: the page runs without the web process sandbox: bwrap: No permissions to create a new namespace",
    },
  ];
  for (const { env, sandboxed, said } of cases) {
    const host = spawnHost(newProfile(), { env });
    let web;
    try {
      web = await waitFor(() => webProcesses(host.child.pid)[0], "a web process");
    } finally {
      await host.kill();
    }
    const { stderr } = await host.exited;
    assert.equal(web.sandboxed, sandboxed);
    assert.equal(stderr.split("\n").find((line) => line.includes("without the web process sandbox")) ?? null, said);
  }
});
