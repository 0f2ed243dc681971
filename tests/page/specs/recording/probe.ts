// Serves the built page with its scripts replaced by probe-entry.ts, from the stand-in's origin.
import type { Page } from "@playwright/test";
import { build } from "esbuild";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { pageDist, repoRoot } from "../../paths";
import type { RecordingProbe } from "./probe-entry";

export type ProbeWindow = Window & { recordingProbe: RecordingProbe };

let probeScript: Promise<string> | undefined;

async function bundleProbe(): Promise<string> {
  const result = await build({
    entryPoints: [join(dirname(fileURLToPath(import.meta.url)), "probe-entry.ts")],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2020",
    define: { QUILLO_SETTINGS: await readFile(join(repoRoot, "settings.json"), "utf8") },
  });
  return result.outputFiles[0].text;
}

export async function openRecordingProbe(page: Page, origin: string): Promise<void> {
  probeScript ??= bundleProbe();
  const script = await probeScript;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${script}</script></body>`);
  await page.addInitScript((base) => localStorage.setItem("ts_base_url", base), origin);
  await page.route(`${origin}/recording-probe.html`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await page.goto(`${origin}/recording-probe.html`);
}
