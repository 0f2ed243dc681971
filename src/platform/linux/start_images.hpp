// The images start-up makes from the embedded page icon: the window's icon and the tray's image
// files. Decoding the 1024 px icon and writing the files take long enough to hold back the page's
// first frame, so they are made on a thread of their own.
#pragma once

#include "core/result.hpp"
#include "core/shell.hpp"
#include "platform/linux/gtk_util.hpp"
#include "platform/linux/tray_icons.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <optional>
#include <vector>

namespace quillo::linux_shell {

struct StartImages {
  std::vector<GObjectPtr<GdkPixbuf>> window_icons;  // largest first
  std::optional<TrayIconFiles> tray;  // written only when asked for
};

// Any thread.
Result<StartImages> make_start_images(const EmbeddedContext& context, bool with_tray);

}  // namespace quillo::linux_shell
