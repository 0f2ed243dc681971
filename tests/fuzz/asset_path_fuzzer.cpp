// Request paths against a small embedded table: every path is answered by an entry of the table
// (the index when nothing else fits), with that entry's own bytes, and never by anything else.
#include "core/asset_store.hpp"
#include "fuzz_check.hpp"

#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quillo::AssetStore;
using quillo::EmbeddedAsset;

struct File {
  std::string key;
  std::string body;
  std::vector<unsigned char> compressed;
};

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Shaped like the real table, plus keys that only odd paths reach.
std::vector<File> make_files() {
  std::vector<File> files{{"/index.html", "<p>page</p>", {}},   {"/og-image.jpg", "JPEG", {}},
                          {"/favicon.png", "PNG", {}},          {"/guide.html", "guide", {}},
                          {"/docs/index.html", "docs", {}},     {"/a b.png", "spaced", {}},
                          {"/%zz.html", "literal percent", {}}, {"//twice", "double slash", {}}};
  for (File& file : files) file.compressed = compress(file.body);
  return files;
}

const std::vector<File>& files() {
  static const std::vector<File> kFiles = make_files();
  return kFiles;
}

const std::vector<EmbeddedAsset>& table() {
  static const std::vector<EmbeddedAsset> kTable = [] {
    std::vector<EmbeddedAsset> table;
    for (const File& file : files()) table.push_back({file.key, file.compressed, file.body.size()});
    return table;
  }();
  return kTable;
}

const File* file_with_key(std::string_view key) {
  for (const File& file : files()) {
    if (file.key == key) return &file;
  }
  return nullptr;
}

std::string percent_encode_all(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

void check_percent_decode(std::string_view text) {
  const std::string decoded = quillo::percent_decode(text);
  FUZZ_CHECK(decoded.size() <= text.size());
  if (text.find('%') == std::string_view::npos) FUZZ_CHECK(decoded == text);
  FUZZ_CHECK(quillo::percent_decode(percent_encode_all(decoded)) == decoded);
}

void check_candidates(std::string_view path) {
  const auto keys = quillo::candidate_keys(path);
  FUZZ_CHECK(keys.size() == 1 || keys.size() == 4);
  FUZZ_CHECK(keys.back() == "index.html");
  if (keys.size() == 4) {
    FUZZ_CHECK(keys[1] == keys[0] + ".html");
    FUZZ_CHECK(keys[2] == keys[0] + "/index.html");
  }
}

void check_answer(std::string_view path) {
  const auto answer = AssetStore(table()).answer(path);
  FUZZ_CHECK(answer.ok());
  const auto& response = answer.value();

  // The key must be the table's own storage, not a string built from the path.
  bool from_table = false;
  for (const EmbeddedAsset& asset : table()) from_table = from_table || asset.key.data() == response.key.data();
  FUZZ_CHECK(from_table);
  const File* file = file_with_key(response.key);
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::string(response.body.begin(), response.body.end()) == file->body);
  FUZZ_CHECK(response.mime == quillo::mime_for_key(response.key));

  // A path naming an entry exactly is answered by that entry.
  const std::string first = quillo::candidate_keys(path).front();
  if (file_with_key("/" + first) != nullptr) FUZZ_CHECK(response.key == "/" + first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  check_percent_decode(path);
  check_candidates(path);
  check_answer(path);
  return 0;
}
