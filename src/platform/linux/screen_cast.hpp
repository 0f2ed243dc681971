// Whether screen capture can work on this system: WebKitGTK captures the screen only through the
// desktop portal's ScreenCast interface.
#pragma once

namespace quillo::linux_shell {

// Any thread; answers from the session bus's names and the installed portal backends, without
// starting the portal.
bool screen_cast_available();

}  // namespace quillo::linux_shell
