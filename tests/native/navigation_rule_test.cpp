#include "core/navigation_rule.hpp"

#include "core/page_origin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillo {
namespace {

constexpr auto Show = Navigation::Show;
constexpr auto ToSystem = Navigation::HandToSystem;
constexpr auto Drop = Navigation::Drop;

TEST(NavigationRule, TopDocumentNavigations) {
  const struct {
    std::string uri;
    Navigation clicked;   // the user asked for it
    Navigation scripted;  // a script or a redirect did
  } cases[] = {
      {entry_url(private_origin("quillo.localhost")), Show, Show},
      {"https://example.com/sign-in", Show, Show},
      {"http://example.com", Show, Show},
      {"about:blank", Show, Show},
      {"data:text/html,<p>hi</p>", Show, Show},
      {"blob:https://example.com/0b5f", Show, Show},
      {"mailto:support@example.com", ToSystem, Drop},
      {"tel:77000000000", ToSystem, Drop},
      {"tel:+77000000000", Drop, Drop},  // refused by the link rule
      {"mailto:", Drop, Drop},
      {"file:///C:/Windows/System32/calc.exe", Drop, Drop},
      {"javascript:alert(1)", Drop, Drop},
      {"ms-settings:privacy", Drop, Drop},
      {"search-ms:query=x", Drop, Drop},
      {"smb://host/share", Drop, Drop},
      {"no-scheme-at-all", Drop, Drop},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judge_navigation(c.uri, true), c.clicked) << c.uri;
    EXPECT_EQ(judge_navigation(c.uri, false), c.scripted) << c.uri;
  }
}

// No window is ever made: what the user opens in a new window goes to the system's browser or
// mail program when the link rule lets it, and nowhere otherwise.
TEST(NavigationRule, NewWindowsNeverOpenInTheHost) {
  const struct {
    std::string_view uri;
    Navigation clicked;
  } cases[] = {
      {"https://example.com/help", ToSystem},
      {"mailto:support@example.com", ToSystem},
      {"about:blank", Drop},
      {"javascript:alert(1)", Drop},
      {"file:///etc/passwd", Drop},
      {"data:text/html,<p>hi</p>", Drop},
      {"", Drop},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judge_new_window(c.uri, true), c.clicked) << c.uri;
    EXPECT_EQ(judge_new_window(c.uri, false), Drop) << c.uri;
  }
}

}  // namespace
}  // namespace quillo
