/*
 * Decides whether a path may be used as a capture's output, in two stages. The first looks at the
 * text alone, under the rules of the given path style: it splits the path into segments and
 * refuses on the first rule broken. The second runs only on text that passed, and asks the file
 * system about the folder and about whatever already stands at the path. Each refusal is a fixed
 * message, and success is Done.
 */
#include "core/capture_path.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace fs = std::filesystem;
namespace err = capture_path_error;

// ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool is_separator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

std::vector<std::string_view> segments(std::string_view path, PathStyle style) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  // Runs one step past the end so that the last segment is stored too. In Windows style
  // "C:\a\b.wav" gives "C:", "a" and "b.wav"; neighbouring separators give an empty segment.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i], style)) {
      out.push_back(path.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return out;
}

// Windows drops trailing dots and spaces from each segment, so "..." and ".. " climb as ".." does.
bool climbs(std::string_view segment, PathStyle style) {
  if (style == PathStyle::Posix) return segment == "..";
  // Both conditions count: "..a" holds another character and is an ordinary name, while ". " has
  // no pair of dots.
  return segment.size() >= 2 && segment.find_first_not_of(". ") == std::string_view::npos &&
         segment.find("..") != std::string_view::npos;
}

// CON, NUL, COM1… name a device in any folder and with any extension.
bool names_windows_device(std::string_view segment) {
  // Cut at the first dot, not the last, so "nul.tar.wav" gives "nul"; the loop below then turns
  // the "con " of "con .wav" into "con".
  std::string_view base = segment.substr(0, segment.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kNames{"con", "prn", "aux", "nul", "conin$", "conout$"};
  if (std::any_of(kNames.begin(), kNames.end(), [&](std::string_view name) { return equals_ignoring_case(base, name); })) {
    return true;
  }
  if (base.size() < 4) return false;
  const std::string_view prefix = base.substr(0, 3);
  if (!equals_ignoring_case(prefix, "com") && !equals_ignoring_case(prefix, "lpt")) return false;
  // "com1" leaves "1" and matches, while "com10" leaves "10" and is an ordinary name. The
  // superscripts are two bytes each in UTF-8, so they are compared as strings.
  const std::string_view number = base.substr(3);
  // Superscript one, two and three count as digits there too.
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool is_drive_absolute(std::string_view path) {
  return path.size() >= 3 && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) &&
         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

Status refuse(std::string_view message) { return Error{std::string(message)}; }

// The char8_t string tells the path its bytes are UTF-8; plain char would be read in the native
// narrow encoding, which on Windows may differ.
fs::path from_utf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool starts_like_wav(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<char, 12> header{};
  // A file shorter than 12 bytes fails here, an empty one included.
  if (!file.read(header.data(), header.size())) return false;
  const std::string_view text(header.data(), header.size());
  // Bytes 4 to 7 hold the RIFF size and are not compared, so a recording whose sizes are still 0
  // passes.
  return text.substr(0, 4) == "RIFF" && text.substr(8, 4) == "WAVE";
}

}  // namespace

Status check_capture_path_form(std::string_view path, PathStyle style) {
  if (path.find('\0') != std::string_view::npos) return refuse(err::kNul);
  if (style == PathStyle::Windows) {
    // \\server\share, \\?\…, \\.\device and their forward-slash spellings.
    if (path.size() >= 2 && is_separator(path[0], style) && is_separator(path[1], style)) return refuse(err::kNotLocal);
    if (!is_drive_absolute(path)) return refuse(err::kNotAbsolute);
    // The search starts at index 2, past the drive's own colon, so "C:\a.wav:b.wav" is refused for
    // its second one.
    if (path.find(':', 2) != std::string_view::npos) return refuse(err::kStream);
  } else if (!path.starts_with('/')) {
    return refuse(err::kNotAbsolute);
  }
  const auto parts = segments(path, style);
  if (std::any_of(parts.begin(), parts.end(), [style](std::string_view s) { return climbs(s, style); })) {
    return refuse(err::kParent);
  }
  if (style == PathStyle::Windows && std::any_of(parts.begin(), parts.end(), names_windows_device)) {
    return refuse(err::kNotLocal);
  }
  if (path.size() < 4 || !equals_ignoring_case(path.substr(path.size() - 4), ".wav")) return refuse(err::kNotWav);
  return Done{};
}

Status check_capture_path(std::string_view utf8_path) {
  // The text is judged first, so a network or device path is refused before any file system call
  // touches it.
  if (Status form = check_capture_path_form(utf8_path, kNativePathStyle); !form) return form;
  const fs::path path = from_utf8(utf8_path);
  std::error_code ignored;
  if (!fs::is_directory(path.parent_path(), ignored)) return refuse(err::kNoFolder);
  // A link is judged by what it points at; one that points nowhere would create its target.
  if (fs::exists(fs::symlink_status(path, ignored))) {
    // symlink_status() sees the link itself, so a dangling link enters this branch;
    // is_regular_file() follows it, finds nothing and the path is refused.
    if (!fs::is_regular_file(path, ignored) || !starts_like_wav(path)) return refuse(err::kNotAWavFile);
  }
  return Done{};
}

}  // namespace quillo
