/*
 * Checks how a suggested download name becomes a file name: cleaned to one component, cut to a
 * byte limit, and numbered when taken.
 */
#include "core/download_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillo {
namespace {

// Both slashes separate on any system. "../../.bashrc" leaves ".bashrc", which then loses its
// leading dot; when nothing is left the name is "download". Bad characters are replaced one for
// one.
TEST(DownloadName, KeepsOnlyASafeLastComponent) {
  const struct {
    std::string_view suggested;
    std::string_view saved;
  } cases[] = {
      {"meeting-audio-chunk-000000.webm", "meeting-audio-chunk-000000.webm"},
      {"Встреча 14.12.webm", "Встреча 14.12.webm"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"..", "download"},
      {"", "download"},
      {"folder/", "download"},
      {"a\nb\tc\x7f.txt", "a_b_c_.txt"},
      {"what?<name>:|*\".txt", "what__name_____.txt"},
      {" name. ", "name"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.saved) << c.suggested;
}

TEST(DownloadName, LongNamesAreCutAtACharacterBoundary) {
  std::string cyrillic;
  for (int i = 0; i < 150; ++i) cyrillic += "ж";  // two bytes each
  const std::string saved = safe_download_name("x" + cyrillic);
  // After the one-byte x, characters end only at odd lengths, so the cut falls one byte short of
  // the limit.
  EXPECT_EQ(saved.size(), kMaxDownloadNameBytes - 1);
  EXPECT_EQ(saved.substr(saved.size() - 2), "ж");
}

// Only the last extension counts, and 0 leaves the name alone.
TEST(DownloadName, TakenNamesAreNumberedBeforeTheExtension) {
  const struct {
    std::string_view name;
    int n;
    std::string_view numbered;
  } cases[] = {
      {"talk.webm", 0, "talk.webm"},
      {"talk.webm", 1, "talk (1).webm"},
      {"talk.tar.gz", 12, "talk.tar (12).gz"},
      {"download", 2, "download (2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_download_name(c.name, c.n), c.numbered) << c.name << " " << c.n;
  }
}

}  // namespace
}  // namespace quillo
