// Serves the built page with its scripts replaced by probe-entry.ts, from the stand-in's origin.
import type { Page } from "@playwright/test";
import { build } from "esbuild";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { pageDist, repoRoot } from "../../paths";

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

/** Opens the probe page with `ts_base_url` and the token seeded, as `openPage` does. */
export async function openWorkflowProbe(page: Page, origin: string, token: string): Promise<void> {
  probeScript ??= bundleProbe();
  const script = await probeScript;
  const built = await readFile(join(pageDist, "index.html"), "utf8");
  const html = built.replace(/<script>[\s\S]*?<\/script>/g, "").replace("</body>", () => `<script>${script}</script></body>`);
  await page.addInitScript(
    ({ base, bearer }) => {
      localStorage.setItem("ts_base_url", base);
      localStorage.setItem("ts_token", bearer);
    },
    { base: origin, bearer: token },
  );
  await page.route(`${origin}/workflow-probe.html`, (route) => route.fulfill({ contentType: "text/html; charset=utf-8", body: html }));
  await page.goto(`${origin}/workflow-probe.html`);
}
