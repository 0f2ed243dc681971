// The page records meetings, so the view may use the microphone and capture the screen — but only
// for the private origin, and only once the user has said yes in a native dialog. The answer is
// kept until the program ends; every other permission request is denied.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quillo::linux_shell {

// Main thread. `parent` is the window the question belongs to.
void ask_user_for_media(WebKitWebView* view, GtkWindow* parent, std::string private_origin);

}  // namespace quillo::linux_shell
