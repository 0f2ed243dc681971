// The web process runs in WebKit's sandbox (bubblewrap, with xdg-dbus-proxy filtering D-Bus) where
// the system has both and lets bubblewrap make its namespaces; elsewhere it says why it runs without.
#pragma once

#include <webkit2/webkit2.h>

namespace quillo::linux_shell {

// Main thread, before the context starts any web process.
void enable_web_sandbox(WebKitWebContext* web_context);

}  // namespace quillo::linux_shell
