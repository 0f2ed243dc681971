#include "core/link_policy.hpp"

#include <regex>
#include <string>

namespace quillo {

bool may_open_externally(std::string_view url) {
  static const std::regex kAllowed(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  // "." stops at line breaks, so a URL that carries one is refused rather than cut.
  return std::regex_match(std::string(url), kAllowed);
}

}  // namespace quillo
