// Prints the one table of a benchmark run from the rows the figure scripts wrote; with --record it
// also puts the run, the machine and the date at the top of bench/RESULTS.md.
//   node bench/table.mjs ROWS.jsonl [--record] [--note TEXT]
import { readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { describeMachine } from "./lib/machine.mjs";

const { values: args, positionals } = parseArgs({
  allowPositionals: true,
  options: { record: { type: "boolean", default: false }, note: { type: "string", default: "" } },
});

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const number = (value) => {
  if (Number.isInteger(value)) return value.toLocaleString("en-US");
  const digits = Math.abs(value) >= 100 ? 0 : Math.abs(value) >= 10 ? 1 : 2;
  return value.toFixed(digits);
};
const spread = (values, unit) =>
  values.length === 1
    ? `${number(values[0])} ${unit}`
    : `${number(median(values))} ${unit} (${number(Math.min(...values))}–${number(Math.max(...values))}, n=${values.length})`;

function targetText(target, unit) {
  if (target.ratioMax !== undefined) return `ratio ≤ ${target.ratioMax.toFixed(2)}`;
  if (target.below !== undefined) return `< ${number(target.below)} ${unit}`;
  if (target.atMost !== undefined) return `≤ ${number(target.atMost)} ${unit}`;
  return "—";
}

function verdict(row, value, ratio) {
  const { target } = row;
  if (target.ratioMax !== undefined) return ratio <= target.ratioMax;
  if (target.below !== undefined) return value < target.below;
  // A count that must hold in every run, not only in the median one.
  if (target.atMost !== undefined) return Math.max(...row.values) <= target.atMost;
  return null;
}

const rows = readFileSync(positionals[0], "utf8").trim().split("\n").filter(Boolean).map((line) => JSON.parse(line));
const table = rows.map((row) => {
  const value = median(row.values);
  const reference = row.reference ? median(row.reference.values) : null;
  const ratio = reference ? value / reference : null;
  const met = verdict(row, value, ratio);
  return [
    row.figure,
    spread(row.values, row.unit),
    row.reference ? `${spread(row.reference.values, row.unit)} — ${row.reference.label}` : "—",
    ratio === null ? "—" : `${ratio.toFixed(2)}×`,
    targetText(row.target, row.unit),
    met === null ? "—" : met ? "yes" : "NO",
  ];
});

const header = ["figure", "value: median (min–max)", "reference: median (min–max)", "ratio", "target", "met?"];
const markdown = [header, header.map(() => "---"), ...table].map((cells) => `| ${cells.join(" | ")} |`).join("\n");
console.log(markdown);

if (args.record) {
  const path = join(import.meta.dirname, "RESULTS.md");
  const title = "# Benchmark results\n\nWritten by `scripts/bench --record`, newest first.\n";
  const earlier = existsSync(path) ? readFileSync(path, "utf8").replace(title, "").trim() : "";
  const when = new Date().toISOString().replace("T", " ").replace(/\.\d+Z$/, " UTC");
  const entry = [`## ${when}`, "", describeMachine(), "", ...(args.note ? [args.note, ""] : []), markdown].join("\n");
  writeFileSync(path, `${title}\n${entry}\n${earlier ? `\n${earlier}\n` : ""}`);
  console.log(`\nrecorded in ${path}`);
}
