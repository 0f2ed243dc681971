// Asset serving: Google Benchmark's repetitions of the store's answer for "/index.html" and of a
// bare libbrotlidec decode of the same bytes, interleaved in one process.
//   node bench/assets/assets.mjs --bench build/bench/asset_serving_bench [--runs 7]
import { execFileSync } from "node:child_process";
import { parseArgs } from "node:util";
import { emitRow } from "../lib/rows.mjs";

const { values: args } = parseArgs({ options: { bench: { type: "string" }, runs: { type: "string", default: "7" } } });

const report = JSON.parse(
  execFileSync(
    args.bench,
    [`--benchmark_repetitions=${args.runs}`, "--benchmark_enable_random_interleaving=true", "--benchmark_format=json",
      "--benchmark_min_time=0.5"],
    { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] },
  ),
);
const runsOf = (name) =>
  report.benchmarks
    .filter((entry) => entry.run_name === name && entry.run_type === "iteration")
    .map((entry) => entry.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[entry.time_unit]);

emitRow({
  figure: "4 answering /index.html",
  unit: "µs",
  values: runsOf("BM_AssetStoreAnswer"),
  reference: { label: "bare BrotliDecoderDecompress", values: runsOf("BM_BareBrotliDecode") },
  target: { ratioMax: 1.05 },
});
