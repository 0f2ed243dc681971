// The link allow rule against the rule as written, ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+, run
// by std::regex on inputs short enough for its recursive matcher; on every input, an allowed URL
// starts with one of the four schemes and carries no line break.
#include "core/link_policy.hpp"
#include "fuzz_check.hpp"

#include <array>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

namespace {

// std::regex recurses about once per character; past this it may exhaust the stack.
constexpr std::size_t kRegexLengthLimit = 2048;

bool allowed_by_regex(std::string_view url) {
  static const std::regex kRule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_match(url.begin(), url.end(), kRule);
}

bool starts_with_allowed_scheme(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes{"mailto:", "tel:", "http://", "https://"};
  for (std::string_view scheme : kSchemes) {
    if (url.starts_with(scheme)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const bool allowed = quillo::may_open_externally(url);
  if (allowed) {
    FUZZ_CHECK(starts_with_allowed_scheme(url));
    FUZZ_CHECK(url.find_first_of("\r\n") == std::string_view::npos);
  }
  if (size <= kRegexLengthLimit) FUZZ_CHECK(allowed == allowed_by_regex(url));

  // A long tail after an allowed head must not change the answer, nor bring the host down.
  if (allowed) FUZZ_CHECK(quillo::may_open_externally(std::string(url) + std::string(1 << 16, 'x')));
  return 0;
}
