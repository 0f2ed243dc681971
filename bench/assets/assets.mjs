// Asset serving: Google Benchmark's repetitions of the store's answer for "/index.html" and of a
// bare libbrotlidec decode of the same bytes, interleaved in one process that keeps the Linux
// host's heap policy. The figure is CPU time per call: on a shared machine the wall clock also
// counts the time spent waiting for a core. Two diagnoses follow: a bare decode into a fresh buffer
// per call, and a second process left at glibc's default thresholds, which tell the policy's part.
//   node bench/assets/assets.mjs --bench build/bench/asset_serving_bench [--runs 7]
import { execFileSync } from "node:child_process";
import { parseArgs } from "node:util";
import { emitRow } from "../lib/rows.mjs";

const { values: args } = parseArgs({ options: { bench: { type: "string" }, runs: { type: "string", default: "7" } } });

function runBench(extra) {
  const report = JSON.parse(
    execFileSync(
      args.bench,
      [`--benchmark_repetitions=${args.runs}`, "--benchmark_enable_random_interleaving=true", "--benchmark_format=json",
        "--benchmark_min_time=0.5", ...extra],
      { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] },
    ),
  );
  return (name) =>
    report.benchmarks
      .filter((entry) => entry.run_name === name && entry.run_type === "iteration")
      .map((entry) => entry.cpu_time * { ns: 1e-3, us: 1, ms: 1e3 }[entry.time_unit]);
}

const runsOf = runBench([]);
const bareDecode = { label: "bare BrotliDecoderDecompress", values: runsOf("BM_BareBrotliDecode") };
emitRow({
  figure: "4 answering /index.html (CPU per call)",
  unit: "µs",
  values: runsOf("BM_AssetStoreAnswer"),
  reference: bareDecode,
  target: { ratioMax: 1.05 },
});
emitRow({
  figure: "4 (diagnosis) bare decode into a fresh buffer per call",
  unit: "µs",
  values: runsOf("BM_BareBrotliDecodeFreshBuffer"),
  reference: bareDecode,
  target: {},
});
const defaultRunsOf = runBench(["--glibc-defaults"]);
emitRow({
  figure: "4 (diagnosis) answering at glibc's default heap thresholds",
  unit: "µs",
  values: defaultRunsOf("BM_AssetStoreAnswer"),
  reference: { label: "bare decode, same process", values: defaultRunsOf("BM_BareBrotliDecode") },
  target: {},
});
