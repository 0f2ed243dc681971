// The Linux backend of the shell: GTK 3, WebKitGTK 4.1 and an Ayatana tray icon.
#pragma once

#include "core/shell.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/tray_indicator.hpp"

#include <memory>
#include <string>

namespace quillo::linux_shell {

class LinuxShell final : public Shell {
 public:
  explicit LinuxShell(const EmbeddedContext& context) : context_(context) {}

  Window* find_window(std::string_view label) override;
  Status add_tray_icon(TrayIconSpec spec) override;
  void show_recording(bool recording) override;
  void exit(int code) override;

  void set_main_window(std::unique_ptr<MainWindow> window) { main_window_ = std::move(window); }
  int exit_code() const { return exit_code_; }

 private:
  const EmbeddedContext& context_;
  std::unique_ptr<MainWindow> main_window_;
  std::unique_ptr<TrayIndicator> tray_;
  int exit_code_ = 0;
};

}  // namespace quillo::linux_shell
