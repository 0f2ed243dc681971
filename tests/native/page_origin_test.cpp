/*
 * Checks the rules around the page's private origin: which URLs belong to it, which path a request
 * asks for, where its links lead on the public site, and how the host's settings are put into a
 * script. The URL functions all take the origin as an argument and treat anything outside it as
 * foreign. The script tests parse the inserted text back as JSON, so spacing and key order are
 * free.
 */
#include "core/page_origin.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillo {
namespace {

// Has no trailing slash; the tests rely on "/" and "?" being what may follow it.
constexpr std::string_view kOrigin = "http://quillo.localhost";

// Matching the start of the text is not enough. What follows the origin must end the host, so a
// longer host name or an added port is foreign, as is another scheme or the origin appearing later
// in the URL.
TEST(PageOrigin, OnlyTheOriginItselfBelongsToIt) {
  const struct {
    std::string_view url;
    bool ours;
  } cases[] = {
      {"http://quillo.localhost", true},
      {"http://quillo.localhost/", true},
      {"http://quillo.localhost/index.html?x#y", true},
      {"http://quillo.localhost?x", true},
      {"http://quillo.localhost.evil.com/", false},
      {"http://quillo.localhostx/", false},
      {"http://quillo.localhost:8080/", false},
      {"https://quillo.localhost/", false},
      {"http://evil.com/http://quillo.localhost/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(from_origin(c.url, kOrigin), c.ours) << c.url;
}

// A URL with no path asks for "/". Percent escapes stay as they are, so "%20" is not decoded, and
// a foreign URL gives no path at all.
TEST(PageOrigin, RequestPathDropsQueryAndFragment) {
  EXPECT_EQ(request_path("http://quillo.localhost", kOrigin), "/");
  EXPECT_EQ(request_path("http://quillo.localhost/?a=1", kOrigin), "/");
  EXPECT_EQ(request_path("http://quillo.localhost/og-image.jpg?v=2#top", kOrigin), "/og-image.jpg");
  EXPECT_EQ(request_path("http://quillo.localhost/a%20b", kOrigin), "/a%20b");
  EXPECT_FALSE(request_path("http://other.host/index.html", kOrigin).has_value());
}

// Query and fragment are carried over, and a slash ending the public site is not doubled. Foreign
// links come back unchanged. With no public site set, a private link has nowhere to go and gives
// nullopt.
TEST(PageOrigin, LinksIntoThePrivateOriginOpenOnThePublicSite) {
  const struct {
    std::string_view url;
    std::string_view public_site;
    std::optional<std::string> opened;
  } cases[] = {
      {"http://quillo.localhost/privacy.html", "https://quillo.kz", "https://quillo.kz/privacy.html"},
      {"http://quillo.localhost/oferta.html?v=2#p3", "https://quillo.kz/", "https://quillo.kz/oferta.html?v=2#p3"},
      {"http://quillo.localhost", "https://quillo.kz", "https://quillo.kz"},
      {"http://quillo.localhost.evil.com/x", "https://quillo.kz", "http://quillo.localhost.evil.com/x"},
      {"https://example.com/media/1", "https://quillo.kz", "https://example.com/media/1"},
      {"mailto:support@quillo.kz", "https://quillo.kz", "mailto:support@quillo.kz"},
      {"http://quillo.localhost/privacy.html", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(on_public_site(c.url, kOrigin, c.public_site), c.opened) << c.url;
}

TEST(PageOrigin, HostConfigIsWrittenAsJsonEverywhereTheTokenStands) {
  const std::string script = "a(__QUILLO_HOST_CONFIG__);b(__QUILLO_HOST_CONFIG__);";
  const std::string out = with_host_config(script, "k3y", "https://svc/\"</script>", kOrigin);
  const auto open = out.find('(');
  const auto close = out.find(");b(");
  // Cuts out the first config, between the first "(" and ");b(". The quote in the service URL
  // would break the parse if it were not escaped.
  const auto config = nlohmann::json::parse(out.substr(open + 1, close - open - 1));
  EXPECT_EQ(config, (nlohmann::json{{"key", "k3y"}, {"serviceUrl", "https://svc/\"</script>"}, {"origin", kOrigin}}));
  // Replacing only the first token would leave the one in b(...) behind.
  EXPECT_EQ(out.find("__QUILLO_HOST_CONFIG__"), std::string::npos);
}

TEST(PageOrigin, HostConfigCarriesTheMediaOnlyWhenGiven) {
  // Drops the leading "f(" and the final ")", three characters in all, which leaves the bare JSON.
  const auto config_of = [](const std::string& out) { return nlohmann::json::parse(out.substr(2, out.size() - 3)); };
  const auto plain = config_of(with_host_config("f(__QUILLO_HOST_CONFIG__)", "k", "", kOrigin));
  EXPECT_FALSE(plain.contains("media"));
  const auto offered = config_of(with_host_config("f(__QUILLO_HOST_CONFIG__)", "k", "", kOrigin,
                                                  HostMedia{"Quillo \"system\" sound", false}));
  // The quotes in the label must survive escaping, and screenCast is written even when false.
  EXPECT_EQ(offered["media"], (nlohmann::json{{"systemSound", "Quillo \"system\" sound"}, {"screenCast", false}}));
}

}  // namespace
}  // namespace quillo
