/*
 * Turns a request path into a decompressed file from a fixed table of brotli entries. The path is
 * expanded into an ordered list of possible keys, and the first one present in the table decides
 * the answer. Its bytes are decoded into a new buffer on every call, so calls share only data they
 * read.
 */
#include "core/asset_store.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quillo {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kIndex = "index.html";

Result<std::vector<unsigned char>> decompress(const EmbeddedAsset& asset) {
  std::vector<unsigned char> out(asset.size);
  // Holds the buffer's room going in and the bytes written coming out, so the check below also
  // refuses an entry that decodes to less than its declared size.
  std::size_t decoded = out.size();
  const BrotliDecoderResult status = BrotliDecoderDecompress(
      asset.compressed.size(), asset.compressed.data(), &decoded, out.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return Error{"asset is corrupt: " + std::string(asset.key)};
  }
  return out;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the '%': for "%4" the test is 2 < 2, so it is copied as it
    // stands. "%2F" gives 2 * 16 + 15 = 47, a '/'.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::vector<std::string> candidate_keys(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) return {std::string(kIndex)};
  if (path.front() == '/') path.erase(0, 1);
  // "/docs/" gives "docs", "docs.html", "docs/index.html", "index.html". With the index last, an
  // unknown path gets the start page, not an error.
  return {path, path + ".html", path + "/index.html", std::string(kIndex)};
}

std::string_view mime_for_key(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".json", "application/json"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
  }};
  for (const auto& [extension, mime] : kTypes) {
    if (key.ends_with(extension)) return mime;
  }
  return "application/octet-stream";
}

const EmbeddedAsset* AssetStore::find(std::string_view key) const {
  // Keys are absolute; candidates are relative to the origin's root.
  const auto hit = std::find_if(assets_.begin(), assets_.end(), [key](const EmbeddedAsset& asset) {
    // The size test comes first: it rules out an empty table key before front() and substr(1)
    // touch it.
    return asset.key.size() == key.size() + 1 && asset.key.front() == '/' &&
           asset.key.substr(1) == key;
  });
  return hit == assets_.end() ? nullptr : &*hit;
}

Result<AssetResponse> AssetStore::answer(std::string_view request_path) const {
  for (const std::string& key : candidate_keys(request_path)) {
    const EmbeddedAsset* asset = find(key);
    if (asset == nullptr) continue;
    auto body = decompress(*asset);
    // A corrupt entry ends the search; later candidates are not tried in its place.
    if (!body) return Error{body.error()};
    const std::string_view mime = mime_for_key(asset->key);
    return AssetResponse{asset->key, mime, std::move(body).value(), mime == "text/html" ? document_policy_ : ""};
  }
  return Error{"asset not found: " + std::string(request_path)};
}

}  // namespace quillo
