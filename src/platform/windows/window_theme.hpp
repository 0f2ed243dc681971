// The main window's colours: the title bar follows the system's light or dark mode, and until the
// page paints, the window and the view show the page's own background instead of white.
#pragma once

#include <windows.h>

namespace quillo::windows_shell {

// The page is dark in either mode (--bg in page/styles.css).
inline constexpr COLORREF kPageBackground = RGB(0x0f, 0x11, 0x15);

// Whether the user chose dark mode for applications (Settings, Personalisation, Colours).
bool system_prefers_dark_mode();

// Main thread. Gives `window` a dark or light title bar as the system mode asks; call again when
// the mode changes (WM_SETTINGCHANGE "ImmersiveColorSet").
void follow_system_mode(HWND window);

// Whether a WM_SETTINGCHANGE is the system's light or dark mode changing.
bool is_mode_change(LPARAM setting_change);

}  // namespace quillo::windows_shell
