// Text at the Win32 boundary: the core speaks UTF-8, Win32's wide calls speak UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quillo::windows_shell {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// "<what> failed (0x80070002)", for messages that end up in a log or a message box.
std::string hresult_failure(std::string_view what, HRESULT result);

}  // namespace quillo::windows_shell
