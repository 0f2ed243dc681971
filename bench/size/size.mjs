// Sizes: the stripped executable against its floor, the embedded assets as compressed (the page's
// document has its own figure, bench/page/document-size.mjs). Sizes do not vary, so one run.
//   node bench/size/size.mjs --host H --sizes build/bench/asset_sizes
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { emitRow } from "../lib/rows.mjs";

const { values: args } = parseArgs({ options: { host: { type: "string" }, sizes: { type: "string" } } });

const assets = execFileSync(args.sizes, { encoding: "utf8" }).trim().split("\n").map((line) => JSON.parse(line));
const embedded = assets.reduce((sum, asset) => sum + asset.compressed, 0);

const dir = mkdtempSync(join(tmpdir(), "quillo-size-"));
try {
  const stripped = join(dir, "quillo");
  execFileSync("strip", ["-o", stripped, args.host]);
  const executable = statSync(stripped).size;
  emitRow({
    figure: "3 executable, stripped",
    unit: "bytes",
    values: [executable],
    reference: { label: "embedded assets, brotli (floor)", values: [embedded] },
    target: {},
  });
  emitRow({
    figure: "3 executable's own code (stripped − assets)",
    unit: "bytes",
    values: [executable - embedded],
    reference: null,
    target: { below: 600_000 },
  });
} finally {
  rmSync(dir, { recursive: true, force: true });
}
