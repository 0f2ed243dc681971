import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  closeWindow, describeWindows, normalWindows, resizeWindow, trayMenu, visibleWindows, windowGeometry, windowIconSizes,
} from "./support/desktop.mjs";
import { driveHost, newProfile, settings } from "./support/host.mjs";
import { waitFor } from "./support/wait.mjs";

let host;
before(async () => {
  host = await driveHost(newProfile());
});
after(() => host?.close());

test("the main window opens titled Quillo at 1100 × 800, centred", async () => {
  const [id] = await waitFor(() => normalWindows("Quillo").then((ids) => ids.length && ids), "the window");
  const geometry = await windowGeometry(id);
  assert.equal(geometry.WIDTH, 1100);
  assert.equal(geometry.HEIGHT, 800);
  const screen = await host.page.execute("return [screen.width, screen.height]");
  const rect = await host.page.rect();
  // The frame's own decorations may shift it by a few pixels.
  assert.ok(Math.abs(rect.x - (screen[0] - 1100) / 2) <= 16, `x = ${rect.x}`);
  assert.ok(Math.abs(rect.y - (screen[1] - 800) / 2) <= 40, `y = ${rect.y}`);
});

// The page icon is 1024 px: handed over whole, the window would keep it and draw it for the display.
test("the window shows the page icon at the usual sizes, none above 256 px", async () => {
  const [id] = await normalWindows("Quillo");
  const sizes = await waitFor(() => windowIconSizes(id).then((found) => found.length && found), "the window's icon").catch(
    async (error) => {
      throw new Error(`${error.message} on ${id}; the windows named Quillo:\n${await describeWindows("Quillo")}`);
    },
  );
  assert.deepEqual(sizes, [[256, 256], [128, 128], [64, 64], [48, 48], [32, 32], [16, 16]]);
});

test("the window refuses to shrink below 800 × 600 but grows freely", async () => {
  const shrunk = await host.page.setRect({ width: 500, height: 400 });
  assert.deepEqual([shrunk.width, shrunk.height], [800, 600]);
  const [id] = await normalWindows("Quillo");
  await resizeWindow(id, 300, 200);
  const geometry = await windowGeometry(id);
  assert.ok(geometry.WIDTH >= 800 && geometry.HEIGHT >= 600, JSON.stringify(geometry));
  const grown = await host.page.setRect({ width: 1300, height: 900 });
  assert.deepEqual([grown.width, grown.height], [1300, 900]);
});

test("closing hides the window; the tray brings it back with the page as it was", async () => {
  await host.page.execute("document.querySelector('#tsLink').value = 'https://example.com/talk'");
  await closeWindow("Quillo");
  await waitFor(async () => (await visibleWindows("Quillo")).length === 0, "the window to hide");
  // Still alive and serving its page.
  assert.equal(await host.page.execute("return document.querySelector('#tsLink').value"), "https://example.com/talk");

  const menu = await trayMenu(settings.appId);
  assert.deepEqual(menu.labels, ["Открыть Quillo", "Выйти"]);
  await menu.click("Открыть Quillo");
  await waitFor(async () => (await normalWindows("Quillo")).length === 1, "the window to come back");
  assert.equal(await host.page.execute("return document.querySelector('#tsLink').value"), "https://example.com/talk");
});
