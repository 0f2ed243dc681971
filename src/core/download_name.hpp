// The file name a download is saved under. The page (or a site it shows) suggests any text, so
// only its last path component survives, without characters no file system takes, without a
// leading dot that would hide it, and never empty.
#pragma once

#include <string>
#include <string_view>

namespace quillo {

inline constexpr std::string_view kFallbackDownloadName = "download";
// Well under the 255 bytes a file name may have, with room for a " (999)" before the extension.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;

std::string safe_download_name(std::string_view suggested);

// The n-th choice for a name already taken: "talk.webm", "talk (1).webm", "talk (2).webm"…
std::string numbered_download_name(std::string_view name, int n);

}  // namespace quillo
