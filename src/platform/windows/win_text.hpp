// Text at the Win32 boundary: the conversions, and the failures of Win32 calls told as text.
#pragma once

#include "core/wide_text.hpp"

#include <windows.h>

#include <string>
#include <string_view>

namespace quillo::windows_shell {

// "<what> failed (0x80070002)", for messages that end up in a log or a message box.
std::string hresult_failure(std::string_view what, HRESULT result);

}  // namespace quillo::windows_shell
