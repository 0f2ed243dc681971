// Asset serving: Google Benchmark's repetitions of the store's answer for "/index.html" and of a
// bare libbrotlidec decode of the same bytes, interleaved in one process. The figure is CPU time
// per call: on a shared machine the wall clock also counts the time spent waiting for a core.
// Two diagnoses follow: a bare decode into a fresh buffer per call, and a second process whose
// allocator keeps freed memory (glibc tunables), which tell the allocator's part of the gap.
//   node bench/assets/assets.mjs --bench build/bench/asset_serving_bench [--runs 7]
import { execFileSync } from "node:child_process";
import { parseArgs } from "node:util";
import { emitRow } from "../lib/rows.mjs";

const { values: args } = parseArgs({ options: { bench: { type: "string" }, runs: { type: "string", default: "7" } } });
const KEEP_FREED_MEMORY = "glibc.malloc.trim_threshold=8388608:glibc.malloc.mmap_threshold=8388608";

function runBench(env) {
  const report = JSON.parse(
    execFileSync(
      args.bench,
      [`--benchmark_repetitions=${args.runs}`, "--benchmark_enable_random_interleaving=true", "--benchmark_format=json",
        "--benchmark_min_time=0.5"],
      { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, ...env } },
    ),
  );
  return (name) =>
    report.benchmarks
      .filter((entry) => entry.run_name === name && entry.run_type === "iteration")
      .map((entry) => entry.cpu_time * { ns: 1e-3, us: 1, ms: 1e3 }[entry.time_unit]);
}

const runsOf = runBench({});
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
const keptRunsOf = runBench({ GLIBC_TUNABLES: KEEP_FREED_MEMORY });
emitRow({
  figure: "4 (diagnosis) answering, allocator keeping freed memory",
  unit: "µs",
  values: keptRunsOf("BM_AssetStoreAnswer"),
  reference: { label: "bare decode, same process", values: keptRunsOf("BM_BareBrotliDecode") },
  target: {},
});
