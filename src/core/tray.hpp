// The tray icon and its two-item menu: the way back to a hidden window and the way to quit.
#pragma once

#include "core/shell.hpp"

namespace quillo {

// The setup step. Main thread, after the main window exists.
Status setup_tray(Shell& shell, std::string tooltip);

// Shared by the "show" item and a left click on the icon.
void show_main_window(Shell& shell);

}  // namespace quillo
