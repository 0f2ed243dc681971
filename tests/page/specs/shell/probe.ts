// Serves the built page with its scripts replaced by probe-entry.ts, from the stand-in's origin.
import type { Page } from "@playwright/test";
import { build } from "esbuild";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { pageDist, repoRoot } from "../../paths";
import type { ShellProbe } from "./probe-entry";

export type { ShellProbe };
export type ProbeWindow = Window & { shellProbe: ShellProbe };

let probeScript: Promise<string> | undefined;

async function bundleProbe(): Promise<string> {
  const settings = await readFile(join(repoRoot, "settings.json"), "utf8");
  const result = await build({
    entryPoints: [join(dirname(fileURLToPath(import.meta.url)), "probe-entry.ts")],
    bundle: true,
    write: false,
    format: "iife",
    target: "es2020",
    define: { QUILLO_SETTINGS: settings },
  });
  return result.outputFiles[0].text;
}

export async function openProbePage(page: Page, origin: string): Promise<void> {
  probeScript ??= bundleProbe();
  const script = await probeScript;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${script}</script></body>`);
  await page.route(`${origin}/shell-probe.html`, (route) =>
    route.fulfill({ contentType: "text/html; charset=utf-8", body: html }),
  );
  await page.goto(`${origin}/shell-probe.html`);
}
