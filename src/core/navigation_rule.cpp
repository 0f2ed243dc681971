/*
 * Decides by scheme what happens to an address. A navigation is first compared with the schemes
 * the view shows and only then put to the link rule; a new window goes straight to the link rule,
 * so its answer is never Show.
 */
#include "core/navigation_rule.hpp"

#include "core/link_policy.hpp"
#include "core/page_origin.hpp"

#include <array>

namespace quillo {
namespace {

std::string_view scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  // Without a colon the scheme is empty, which matches no entry of the shown list.
  return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

bool view_shows(std::string_view uri) {
  static constexpr std::array<std::string_view, 6> kShown{kPrivateScheme, "http", "https",
                                                          "about",        "data", "blob"};
  const std::string_view scheme = scheme_of(uri);
  for (std::string_view shown : kShown) {
    if (scheme == shown) return true;
  }
  return false;
}

Navigation to_system_if_asked(std::string_view uri, bool user_initiated) {
  // A script's redirect never leaves the window; only what the user clicked does.
  return user_initiated && may_open_externally(uri) ? Navigation::HandToSystem : Navigation::Drop;
}

}  // namespace

Navigation judge_navigation(std::string_view uri, bool user_initiated) {
  if (view_shows(uri)) return Navigation::Show;
  return to_system_if_asked(uri, user_initiated);
}

// A clicked web link can therefore go to the system here, though the same address would show as a
// navigation.
Navigation judge_new_window(std::string_view uri, bool user_initiated) {
  return to_system_if_asked(uri, user_initiated);
}

}  // namespace quillo
