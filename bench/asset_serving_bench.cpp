// Answering "/index.html" from the embedded table, against the floor of that work: one bare
// libbrotlidec decode of the same compressed bytes into a buffer that already exists. A third
// case decodes into a fresh buffer per call, to tell the cost of the answer's own memory apart.
// The process keeps the Linux host's heap policy unless --glibc-defaults is given.
#include "core/asset_store.hpp"
#include "core/embedded.hpp"
#include "platform/linux/heap_policy.hpp"

#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

const quillo::EmbeddedAsset& index_asset() {
  static const quillo::EmbeddedAsset* asset = [] {
    const auto* found = quillo::AssetStore(quillo::embedded::assets()).find("index.html");
    if (found == nullptr) {
      std::cerr << "the embedded table has no /index.html\n";
      std::abort();
    }
    return found;
  }();
  return *asset;
}

void BM_AssetStoreAnswer(benchmark::State& state) {
  const quillo::AssetStore store(quillo::embedded::assets());
  for (auto _ : state) {
    auto answer = store.answer("/index.html");
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * index_asset().size));
}

void BM_BareBrotliDecode(benchmark::State& state) {
  const quillo::EmbeddedAsset& asset = index_asset();
  std::vector<unsigned char> out(asset.size);
  for (auto _ : state) {
    std::size_t decoded = out.size();
    const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(),
                                                &decoded, out.data());
    if (status != BROTLI_DECODER_RESULT_SUCCESS) state.SkipWithError("brotli decode failed");
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * asset.size));
}

void BM_BareBrotliDecodeFreshBuffer(benchmark::State& state) {
  const quillo::EmbeddedAsset& asset = index_asset();
  for (auto _ : state) {
    std::vector<unsigned char> out(asset.size);
    std::size_t decoded = out.size();
    const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(),
                                                &decoded, out.data());
    if (status != BROTLI_DECODER_RESULT_SUCCESS) state.SkipWithError("brotli decode failed");
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * asset.size));
}

}  // namespace

BENCHMARK(BM_AssetStoreAnswer);
BENCHMARK(BM_BareBrotliDecode);
BENCHMARK(BM_BareBrotliDecodeFreshBuffer);
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc == 2 && std::string_view(argv[1]) == "--glibc-defaults") {
    --argc;
  } else {
    quillo::linux_shell::keep_freed_memory();
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
