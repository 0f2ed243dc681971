// The tray icon on Linux: an Ayatana AppIndicator with a menu. The protocol delivers no click
// events on the icon itself; a left click opens the menu, whose first item shows the window.
#pragma once

#include "core/shell.hpp"

#include <string>

namespace quillo::linux_shell {

// Main thread. `icon_path` is a PNG file the indicator host can read.
Status create_tray_indicator(TrayIconSpec spec, const std::string& app_id, const std::string& icon_path);

}  // namespace quillo::linux_shell
