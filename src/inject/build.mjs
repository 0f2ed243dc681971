// Builds the scripts the host injects before the page's own.
import { build } from "esbuild";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({ options: { out: { type: "string" } } });
if (!args.out) throw new Error("usage: build.mjs --out <dir>");

await build({
  entryPoints: { bridge: join(here, "bridge.ts"), links: join(here, "links.ts") },
  outdir: args.out,
  bundle: true,
  format: "iife",
  target: "es2020",
  minify: true,
  legalComments: "none",
});
