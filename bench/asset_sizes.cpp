// Prints the embedded table as JSON lines: each asset's key, compressed and decompressed size.
#include "core/embedded.hpp"

#include <iostream>

int main() {
  for (const quillo::EmbeddedAsset& asset : quillo::embedded::assets()) {
    std::cout << "{\"key\":\"" << asset.key << "\",\"compressed\":" << asset.compressed.size()
              << ",\"size\":" << asset.size << "}\n";
  }
  return 0;
}
