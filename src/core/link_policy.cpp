#include "core/link_policy.hpp"

#include <array>

namespace quillo {
namespace {

// \w of the classic locale.
bool is_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// The rule is ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ matched whole: a scheme, a word character,
// at least one more character, and no line break anywhere ("." stops at one, so such a URL is
// refused rather than cut). Spelled out because std::regex recurses once per character, which
// overflows the stack on a long URL.
bool may_open_externally(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes{"mailto:", "tel:", "http://", "https://"};
  for (std::string_view scheme : kSchemes) {
    if (!url.starts_with(scheme)) continue;
    const std::string_view rest = url.substr(scheme.size());
    return rest.size() >= 2 && is_word_character(rest.front()) &&
           rest.find_first_of("\r\n") == std::string_view::npos;
  }
  return false;
}

}  // namespace quillo
