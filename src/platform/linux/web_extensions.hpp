// The host's own module for its web processes (web_extension/), found beside the program in the
// build folder and in the installed layout alike.
#pragma once

#include <webkit2/webkit2.h>

namespace quillo::linux_shell {

// Main thread, before the context starts any web process. Without the module the web processes
// run as WebKit makes them.
void use_web_extensions(WebKitWebContext* web_context);

}  // namespace quillo::linux_shell
