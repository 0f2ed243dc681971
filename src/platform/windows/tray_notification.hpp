// What a notification of the tray icon asks for, read from the version-4 message the shell sends:
// the event in the low word of lparam, the icon's id in the high word, a menu's anchor in wparam.
#pragma once

#include "core/shell.hpp"

#include <windows.h>

#include <optional>

namespace quillo::windows_shell {

struct TrayRequest {
  std::optional<TrayEvent> event;  // to tell the icon's owner
  bool show_menu = false;
  POINT anchor{};  // where the menu goes, in screen coordinates
};

// Nothing for a notification about another icon than `icon_id`: any program may send the message.
TrayRequest read_tray_notification(WPARAM wparam, LPARAM lparam, UINT icon_id, bool menu_on_left_click);

}  // namespace quillo::windows_shell
