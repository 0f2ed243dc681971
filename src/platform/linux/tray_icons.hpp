// The tray's images as files, since the indicator host reads icons from files: the application
// icon, and a recording variant of it with a red dot, shown while the computer's sound is recorded.
#pragma once

#include "core/result.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

namespace quillo::linux_shell {

struct TrayIconFiles {
  std::string usual;
  std::string recording;
};

// Any thread. Written into the user's cache folder of `app_id`.
Result<TrayIconFiles> write_tray_icons(const std::string& app_id, GdkPixbuf* icon);

}  // namespace quillo::linux_shell
