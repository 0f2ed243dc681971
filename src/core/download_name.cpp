/*
 * Reduces suggested text to a usable file name in a fixed order: last path component, character
 * replacement, length cut, trimming, fallback. Numbering is a separate step, for a name that is
 * already taken.
 */
#include "core/download_name.hpp"

#include <string_view>

namespace quillo {
namespace {

bool refused(unsigned char c) {
  // Control characters, and what Windows file systems refuse, so a name reads the same everywhere.
  constexpr std::string_view kReserved = "<>:\"|?*";
  return c < 0x20 || c == 0x7f || kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

// Cuts at a character boundary: a UTF-8 continuation byte never starts the cut-off part.
std::string cut_to(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte to go. If a two-byte character starts at 199 and the limit is 200,
  // end steps back to 199 and the whole character is dropped.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(". ");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(". ");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  std::string name;
  for (const char c : last) name += refused(static_cast<unsigned char>(c)) ? '_' : c;
  // Trimming comes after the cut because the cut can leave a dot or space at the end; it only
  // shortens, so the limit still holds.
  name = trimmed(cut_to(std::move(name), kMaxDownloadNameBytes));
  return name.empty() ? std::string(kFallbackDownloadName) : name;
}

std::string numbered_download_name(std::string_view name, int n) {
  if (n <= 0) return std::string(name);
  const auto dot = name.rfind('.');
  // "a.tar.gz" becomes "a.tar (1).gz"; ".profile" has no stem before its dot, so it becomes
  // ".profile (1)".
  const std::size_t stem_end = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  return std::string(name.substr(0, stem_end)) + " (" + std::to_string(n) + ")" +
         std::string(name.substr(stem_end));
}

}  // namespace quillo
