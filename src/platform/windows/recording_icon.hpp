// The tray image while the computer's sound is being recorded: the application icon with a red dot.
#pragma once

#include <windows.h>

namespace quillo::windows_shell {

// Main thread. A new icon the caller destroys, or null when the base icon cannot be read.
HICON make_recording_icon(HICON base);

}  // namespace quillo::windows_shell
