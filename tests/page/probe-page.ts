// Serves the built page with its scripts replaced by a spec folder's probe entry, from the
// stand-in's origin, so specs can drive page modules that no built flow reaches yet.
import type { Page } from "@playwright/test";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { bundleWithRecorder, RECORDER_PATH } from "../../page/recorder-split.mjs";
import { pageDist, repoRoot } from "./paths";

export interface ProbePage {
  /** The folder's probe-entry.ts, as a file URL. */
  entry: URL;
  /** The entry publishes `window.<name>Probe`; the page is served as `/<name>-probe.html`. */
  name: string;
  /** Settings values that replace those of settings.json. */
  settings?: Record<string, unknown>;
  /** Local-storage entries written before the page's scripts on every load. */
  storage?: Record<string, string>;
}

// One bundle per entry and settings, shared by every test of a worker: the entry as the main
// script, and the recorder it loads as the page's does.
const bundles = new Map<string, Promise<{ main: string; recorder: string }>>();

async function bundleProbe(entry: string, overrides: Record<string, unknown>): Promise<{ main: string; recorder: string }> {
  const settings = { ...JSON.parse(await readFile(join(repoRoot, "settings.json"), "utf8")), ...overrides };
  return bundleWithRecorder({ pageDir: join(repoRoot, "page"), settings, main: entry });
}

export async function openProbe(page: Page, origin: string, probe: ProbePage): Promise<void> {
  const entry = fileURLToPath(probe.entry);
  const overrides = probe.settings ?? {};
  const key = JSON.stringify([entry, overrides]);
  if (!bundles.has(key)) bundles.set(key, bundleProbe(entry, overrides));
  const scripts = await bundles.get(key)!;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${scripts.main}</script></body>`);
  if (probe.storage) {
    await page.addInitScript((entries) => {
      for (const [name, value] of Object.entries(entries)) localStorage.setItem(name, value);
    }, probe.storage);
  }
  const path = `${origin}/${probe.name}-probe.html`;
  await page.route(path, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await page.route(
    (url) => url.pathname === RECORDER_PATH,
    (route) => route.fulfill({ contentType: "text/javascript; charset=utf-8", body: scripts.recorder }),
  );
  await page.goto(path);
  await page.waitForFunction((global) => global in window, `${probe.name}Probe`);
}
