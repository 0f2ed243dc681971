// The platform the host was built for, as `get_platform` answers it.
#pragma once

#include <string_view>

namespace quillo {

#if defined(_WIN32)
inline constexpr std::string_view kPlatformName = "windows";
#else
inline constexpr std::string_view kPlatformName = "linux";
#endif

}  // namespace quillo
