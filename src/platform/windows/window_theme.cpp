/*
 * Reads the user's light or dark choice from the registry and applies it to a window's title bar.
 * Nothing is cached, so each call sees the current setting.
 */
#include "platform/windows/window_theme.hpp"

#include <dwmapi.h>

#include <string_view>

namespace quillo::windows_shell {
namespace {

// Windows 10 20H1 and later; older builds ignore it and keep the light title bar.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

bool system_prefers_dark_mode() {
  // Starts as light, and a missing or unreadable value also counts as light; only a stored 0 means
  // dark.
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                    L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

void follow_system_mode(HWND window) {
  const BOOL dark = system_prefers_dark_mode() ? TRUE : FALSE;
  DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

bool is_mode_change(LPARAM setting_change) {
  const auto* name = reinterpret_cast<const wchar_t*>(setting_change);
  // The message may carry no name, so null is ruled out before the text is compared.
  return name != nullptr && std::wstring_view(name) == L"ImmersiveColorSet";
}

}  // namespace quillo::windows_shell
