#include "core/link_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillo {
namespace {

TEST(LinkPolicy, OpensOnlyWebMailAndPhoneAddresses) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"https://example.com/media/1", true},
      {"http://example.com", true},
      {"mailto:support@example.com", true},
      {"tel:+77000000000", false},  // "+" is not a word character
      {"tel:77000000000", true},
      {"quillo://quillo.localhost/privacy.html", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://a", false},
      {"https://-evil.com", false},
      {"HTTPS://example.com", false},
      {" https://example.com", false},
      {"https://example.com\n--help", false},
      {"smb://host/share", false},
      {"mailto:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(may_open_externally(c.url), c.allowed) << c.url;
}

// A page can hand over an address of any length; a matcher that recursed per character crashed
// the host on these.
TEST(LinkPolicy, DecidesOnAddressesOfAMegabyte) {
  const std::string tail(1 << 20, 'x');
  EXPECT_TRUE(may_open_externally("https://example.com/" + tail));
  EXPECT_TRUE(may_open_externally("tel:7" + tail));
  EXPECT_FALSE(may_open_externally("https://example.com/" + tail + "\n"));
  EXPECT_FALSE(may_open_externally("ftp://example.com/" + tail));
}

}  // namespace
}  // namespace quillo
