// Text at the Win32 boundary: the core speaks UTF-8, Win32's wide calls speak UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace quillo {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace quillo
