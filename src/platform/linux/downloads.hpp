// Files the page saves (a recording kept on this device, saved to disk) land in the user's
// download folder under a safe name that never replaces a file already there.
#pragma once

#include <webkit2/webkit2.h>

namespace quillo::linux_shell {

// Main thread.
void save_downloads_to_user_folder(WebKitWebContext* web_context);

}  // namespace quillo::linux_shell
