// The Linux backend of the shell: GTK 3, WebKitGTK 4.1 and an Ayatana tray icon.
#pragma once

#include "core/shell.hpp"
#include "platform/linux/audio/system_sound_device.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/start_images.hpp"
#include "platform/linux/tray_indicator.hpp"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quillo::linux_shell {

class LinuxShell final : public Shell {
 public:
  explicit LinuxShell(const EmbeddedContext& context) : context_(context) {}
  ~LinuxShell() override;
  LinuxShell(const LinuxShell&) = delete;
  LinuxShell& operator=(const LinuxShell&) = delete;

  Window* find_window(std::string_view label) override;
  // Takes the tray's place in the start-up order; the icon itself is built by finish_start().
  Status add_tray_icon(TrayIconSpec spec) override;
  void show_recording(bool recording) override;
  void exit(int code) override;

  void set_main_window(std::unique_ptr<MainWindow> window) { main_window_ = std::move(window); }
  // Main thread, once the page's first load is done. Nothing here is needed to serve or draw the
  // page: the device for what the computer plays is made (it is looked for only when recording
  // starts), the icons are decoded and the tray's images written on a thread of their own, and the
  // window's icon and the tray are set up after the next frame. A tray that cannot be built ends
  // the event loop with the reason.
  void finish_start();
  int exit_code() const { return exit_code_; }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  // Main thread.
  void use_start_images(Result<StartImages> images);
  Status build_tray(StartImages images);

  const EmbeddedContext& context_;
  std::unique_ptr<MainWindow> main_window_;
  std::optional<TrayIconSpec> pending_tray_;
  std::unique_ptr<TrayIndicator> tray_;
  // Lives until the event loop ends: the page records what the computer plays through it.
  std::optional<SystemSoundDevice> system_sound_;
  bool recording_ = false;
  int exit_code_ = 0;
  std::optional<std::string> failure_;
  std::thread images_worker_;
};

}  // namespace quillo::linux_shell
