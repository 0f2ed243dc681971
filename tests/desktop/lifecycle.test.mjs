import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { closeWindow, trayMenu, visibleWindows } from "./support/desktop.mjs";
import { driveHost, newProfile, settings, spawnHost } from "./support/host.mjs";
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
