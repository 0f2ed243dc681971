// The page's files, compiled into the executable brotli-compressed, and the rule that maps a
// request path of the private origin onto them.
#pragma once

#include "core/result.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

struct EmbeddedAsset {
  std::string_view key;  // absolute path, e.g. "/index.html"
  std::span<const unsigned char> compressed;
  std::size_t size;  // decompressed
};

struct AssetResponse {
  std::string_view key;  // the entry that answered
  std::string_view mime;
  std::vector<unsigned char> body;
  std::string_view content_security_policy;  // for the page document; empty for other files
};

// Decodes percent-escapes; a '%' not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

// The keys tried for a request path, in order.
std::vector<std::string> candidate_keys(std::string_view request_path);

std::string_view mime_for_key(std::string_view key);

class AssetStore {
 public:
  AssetStore() = default;  // empty: answers nothing
  // `document_policy` goes with every HTML answer: whatever path a document is loaded from, the
  // page it gets runs under the policy.
  explicit AssetStore(std::span<const EmbeddedAsset> assets, std::string_view document_policy = {})
      : assets_(assets), document_policy_(document_policy) {}

  // Any thread: decodes the entry that answers the path on every call.
  Result<AssetResponse> answer(std::string_view request_path) const;

  const EmbeddedAsset* find(std::string_view key) const;

 private:
  std::span<const EmbeddedAsset> assets_;
  std::string_view document_policy_;
};

}  // namespace quillo
