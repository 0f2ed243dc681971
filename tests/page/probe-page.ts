// Serves the built page with its scripts replaced by a spec folder's probe entry, from the
// stand-in's origin, so specs can drive page modules that no built flow reaches yet.
import type { Page } from "@playwright/test";
import { build } from "esbuild";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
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

// One bundle per entry and settings, shared by every test of a worker.
const bundles = new Map<string, Promise<string>>();

async function bundleProbe(entry: string, overrides: Record<string, unknown>): Promise<string> {
  const settings = { ...JSON.parse(await readFile(join(repoRoot, "settings.json"), "utf8")), ...overrides };
  const result = await build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2020",
    define: { QUILLO_SETTINGS: JSON.stringify(settings) },
  });
  return result.outputFiles[0].text;
}

export async function openProbe(page: Page, origin: string, probe: ProbePage): Promise<void> {
  const entry = fileURLToPath(probe.entry);
  const overrides = probe.settings ?? {};
  const key = JSON.stringify([entry, overrides]);
  if (!bundles.has(key)) bundles.set(key, bundleProbe(entry, overrides));
  const script = await bundles.get(key)!;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${script}</script></body>`);
  if (probe.storage) {
    await page.addInitScript((entries) => {
      for (const [name, value] of Object.entries(entries)) localStorage.setItem(name, value);
    }, probe.storage);
  }
  const path = `${origin}/${probe.name}-probe.html`;
  await page.route(path, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await page.goto(path);
  await page.waitForFunction((global) => global in window, `${probe.name}Probe`);
}
