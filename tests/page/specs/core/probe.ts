// Serves the built page with its scripts replaced by probe-entry.ts, from the stand-in's origin.
import type { Page } from "@playwright/test";
import { build } from "esbuild";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { pageDist, repoRoot } from "../../paths";
import type { CoreProbe } from "./probe-entry";

export type { CoreProbe };
export type ProbeWindow = Window & { coreProbe: CoreProbe };

const bundles = new Map<string, Promise<string>>();

/** Bundles the probe with the settings file, optionally with other settings values. */
async function bundleProbe(overrides: Record<string, unknown>): Promise<string> {
  const settings = { ...JSON.parse(await readFile(join(repoRoot, "settings.json"), "utf8")), ...overrides };
  const result = await build({
    entryPoints: [join(dirname(fileURLToPath(import.meta.url)), "probe-entry.ts")],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2020",
    define: { QUILLO_SETTINGS: JSON.stringify(settings) },
  });
  return result.outputFiles[0].text;
}

export interface ProbeOptions {
  /** Local-storage entries set before the page's scripts run. */
  localStorage?: Record<string, string>;
  /** Settings values that replace those of settings.json. */
  settings?: Record<string, unknown>;
  /** Published as the desktop host's service URL before the page's scripts run. */
  hostServiceUrl?: string;
}

export async function openCoreProbe(page: Page, origin: string, options: ProbeOptions = {}): Promise<void> {
  const key = JSON.stringify(options.settings ?? {});
  if (!bundles.has(key)) bundles.set(key, bundleProbe(options.settings ?? {}));
  const script = await bundles.get(key)!;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${script}</script></body>`);
  await page.route(`${origin}/core-probe.html`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await page.addInitScript(
    ({ entries, hostServiceUrl }) => {
      if (sessionStorage.getItem("__core_probe_seeded") !== "1") {
        sessionStorage.setItem("__core_probe_seeded", "1");
        for (const [name, value] of Object.entries(entries)) localStorage.setItem(name, value);
      }
      if (hostServiceUrl !== undefined) Object.defineProperty(window, "__QUILLO_SERVICE_URL__", { value: hostServiceUrl });
    },
    { entries: options.localStorage ?? {}, hostServiceUrl: options.hostServiceUrl },
  );
  await page.goto(`${origin}/core-probe.html`);
  await page.waitForFunction(() => "coreProbe" in window);
}
