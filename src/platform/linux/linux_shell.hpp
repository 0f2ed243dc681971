// The Linux backend of the shell: GTK 3, WebKitGTK 4.1 and an Ayatana tray icon.
#pragma once

#include "core/shell.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/tray_indicator.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quillo::linux_shell {

class LinuxShell final : public Shell {
 public:
  explicit LinuxShell(const EmbeddedContext& context) : context_(context) {}

  Window* find_window(std::string_view label) override;
  // Takes the tray's place in the start-up order; the icon itself is built by finish_start().
  Status add_tray_icon(TrayIconSpec spec) override;
  void show_recording(bool recording) override;
  void exit(int code) override;

  void set_main_window(std::unique_ptr<MainWindow> window) { main_window_ = std::move(window); }
  // Main thread, once the page's first load is done: decodes the icons, gives the window its
  // icon and builds the tray. Nothing here is needed to serve the page, so it waits until the
  // page has been served. A tray that cannot be built ends the event loop with the reason.
  void finish_start();
  int exit_code() const { return exit_code_; }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  Status build_tray(GdkPixbuf* icon);

  const EmbeddedContext& context_;
  std::unique_ptr<MainWindow> main_window_;
  std::optional<TrayIconSpec> pending_tray_;
  std::unique_ptr<TrayIndicator> tray_;
  bool recording_ = false;
  int exit_code_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace quillo::linux_shell
