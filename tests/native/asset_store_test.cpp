/*
 * Checks how the asset store turns a request path into a response: which table entry answers, its
 * decompressed bytes, its MIME type and its content security policy. Before each test the fixture
 * compresses a handful of short bodies with Brotli and builds a table from them; the tests query a
 * store over that table and compare the result with the plain text. Further tests replace the
 * table with one that lacks the index or holds a corrupt entry, and percent decoding is checked on
 * its own.
 */
#include "core/asset_store.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillo {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  // The size goes in as the buffer's capacity and comes back as the number of bytes written, which
  // the buffer is then cut to.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                    text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// A small store shaped like the real one, plus entries that exercise the other lookups.
class AssetStoreTest : public testing::Test {
 protected:
  // The index page must stay first: the test without an index drops it by skipping the first table
  // entry.
  const std::vector<std::pair<std::string, std::string>> files_{
      {"/index.html", "<p>page</p>"},
      {"/og-image.jpg", "JPEG"},
      {"/favicon.png", "PNG"},
      {"/i18n/en.json", "{}"},
      {"/recorder.js", "export {};"},
      {"/guide.html", "guide"},
      {"/docs/index.html", "docs"},
      {"/a b.png", "spaced"},
  };
  std::vector<std::vector<unsigned char>> compressed_;
  std::vector<EmbeddedAsset> table_;

  void SetUp() override {
    for (const auto& [key, body] : files_) compressed_.push_back(compress(body));
    // Entries are paired by position, so compressed_ has to be filled in the order of files_. The
    // last field is the length of the plain body, not of the compressed one.
    for (std::size_t i = 0; i < files_.size(); ++i) {
      table_.push_back({files_[i].first, compressed_[i], files_[i].second.size()});
    }
  }

  std::string body_of(std::string_view path) const {
    auto answer = AssetStore(table_).answer(path);
    // ASSERT_TRUE only works in a function returning void. A failure is recorded here instead, and
    // the empty body returned below then fails the caller's comparison too.
    EXPECT_TRUE(answer.ok()) << path;
    if (!answer) return {};
    const auto& bytes = answer.value().body;
    return {bytes.begin(), bytes.end()};
  }
};

// "/docs" shows the order: there is no entry of that name and no "/docs.html", so
// "/docs/index.html" answers. Paths with dot segments or a null byte are only keys that match
// nothing, and end at the page like other unknown paths.
TEST_F(AssetStoreTest, ResolvesRequestPathsInOrder) {
  const struct {
    std::string_view path;
    std::string_view body;
  } cases[] = {
      {"/", "<p>page</p>"},
      {"", "<p>page</p>"},
      {"/index.html", "<p>page</p>"},
      {"/og-image.jpg", "JPEG"},
      {"/guide", "guide"},              // path + ".html"
      {"/guide.html/", "guide"},        // one trailing "/" removed
      {"/docs", "docs"},                // path + "/index.html"
      {"/docs/", "docs"},
      {"/a%20b.png", "spaced"},         // percent-escapes decoded
      {"/%67uide", "guide"},
      {"/blog.html", "<p>page</p>"},    // unknown paths answer with the page
      {"/api/me", "<p>page</p>"},
      {"/../index.html", "<p>page</p>"},
      {"/%2e%2e/%2e%2e/etc/passwd", "<p>page</p>"},
      {"/bad%zzescape", "<p>page</p>"}, // malformed escapes are kept as written
      {"/trailing%", "<p>page</p>"},
      {"/trailing%4", "<p>page</p>"},
      {"/%00", "<p>page</p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(c.path), c.body) << "path: " << c.path;
}

// The type comes from the entry found, not from the path asked for: "/guide" has no extension but
// is answered by "/guide.html".
TEST_F(AssetStoreTest, MimeTypeFollowsTheKeyThatWasHit) {
  const struct {
    std::string_view path;
    std::string_view mime;
  } cases[] = {
      {"/og-image.jpg", "image/jpeg"},
      {"/favicon.png", "image/png"},
      {"/i18n/en.json", "application/json"},
      {"/recorder.js", "text/javascript"},  // a module script is refused under any other type
      {"/guide", "text/html"},
      {"/missing.png", "text/html"},  // answered by index.html
  };
  for (const auto& c : cases) {
    auto answer = AssetStore(table_).answer(c.path);
    ASSERT_TRUE(answer.ok()) << c.path;
    EXPECT_EQ(answer.value().mime, c.mime) << c.path;
  }
}

// "/blog.html" has no entry and gets the index page, so the policy must follow the fallback as
// well.
TEST_F(AssetStoreTest, EveryDocumentAndOnlyDocumentsCarryThePolicy) {
  const AssetStore store(table_, "script-src 'self'");
  const struct {
    std::string_view path;
    std::string_view policy;
  } cases[] = {
      {"/", "script-src 'self'"},
      {"/guide", "script-src 'self'"},
      {"/blog.html", "script-src 'self'"},
      {"/og-image.jpg", ""},
      {"/favicon.png", ""},
      {"/i18n/en.json", ""},
  };
  for (const auto& c : cases) {
    auto answer = store.answer(c.path);
    ASSERT_TRUE(answer.ok()) << c.path;
    EXPECT_EQ(answer.value().content_security_policy, c.policy) << c.path;
  }
}

// The inputs are 1,048,576 letters, 100,000 slashes, and 300,000 characters of escapes that decode
// to 100,000 slashes. They must end like short unknown paths, without exhausting the stack.
TEST_F(AssetStoreTest, VeryLongPathsAnswerWithThePage) {
  EXPECT_EQ(body_of("/" + std::string(1 << 20, 'a')), "<p>page</p>");
  EXPECT_EQ(body_of(std::string(100000, '/')), "<p>page</p>");
  std::string escaped;
  for (int i = 0; i < 100000; ++i) escaped += "%2F";
  EXPECT_EQ(body_of(escaped), "<p>page</p>");
}

TEST_F(AssetStoreTest, WithoutAnIndexUnknownPathsAreAnError) {
  // Skips the index entry, which leaves the final fallback with nothing to find.
  std::vector<EmbeddedAsset> without_index(table_.begin() + 1, table_.end());
  auto answer = AssetStore(without_index).answer("/blog.html");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "asset not found: /blog.html");
}

TEST_F(AssetStoreTest, CorruptEntryIsAnErrorNotACrash) {
  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  // The entry promises 64 bytes of text behind four bytes that do not decompress. The error has to
  // name the entry; its other wording is left open.
  const EmbeddedAsset broken[] = {{"/index.html", garbage, 64}};
  auto answer = AssetStore(broken).answer("/");
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("/index.html"), std::string::npos);
}

// In "%%41" the first percent sign has no two hex digits after it and is kept; decoding resumes at
// the next character, where "%41" gives "A". Escapes yield single bytes, so a two-byte UTF-8
// character takes two of them.
TEST(PercentDecode, DecodesValidEscapesOnly) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"plain", "plain"},   {"%41%42", "AB"},   {"%4a%4A", "JJ"}, {"%", "%"},
      {"%4", "%4"},         {"%g1", "%g1"},     {"100%", "100%"}, {"%%41", "%A"},
      {"%D0%96", "\xD0\x96"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quillo
