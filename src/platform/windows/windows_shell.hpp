// The Windows backend of the shell: a Win32 window hosting WebView2, a Shell_NotifyIcon tray icon
// and a hidden window that carries work onto the main thread.
#pragma once

#include "core/shell.hpp"
#include "platform/windows/main_window.hpp"
#include "platform/windows/message_window.hpp"
#include "platform/windows/tray_icon.hpp"

#include <memory>

namespace quillo::windows_shell {

class WindowsShell final : public Shell {
 public:
  WindowsShell(MessageWindow& messages, MainWindow& main_window, HICON tray_image)
      : messages_(messages), main_window_(main_window), tray_image_(tray_image) {}

  Window* find_window(std::string_view label) override;
  Status add_tray_icon(TrayIconSpec spec) override;
  void show_recording(bool recording) override;
  void exit(int code) override;

  // Main thread. Runs the event loop until exit() or a failure ends it; answers the exit code.
  int run_loop();

 private:
  MessageWindow& messages_;
  MainWindow& main_window_;
  HICON tray_image_;
  std::unique_ptr<TrayIcon> tray_;
  bool loop_running_ = false;
};

}  // namespace quillo::windows_shell
