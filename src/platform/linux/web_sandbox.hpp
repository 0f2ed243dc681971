// The web process runs in WebKit's sandbox (bubblewrap, with xdg-dbus-proxy filtering D-Bus) where
// the system has both and lets bubblewrap make its namespaces; elsewhere it says why it runs without.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace quillo::linux_shell {

// Any thread; waits for a trial run of bubblewrap. Empty when the sandbox can start, otherwise why not.
std::string why_no_sandbox();

// Main thread, before the context starts any web process. `why_not` is why_no_sandbox()'s answer.
void enable_web_sandbox(WebKitWebContext* web_context, const std::string& why_not);

}  // namespace quillo::linux_shell
