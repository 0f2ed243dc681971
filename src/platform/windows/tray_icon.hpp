// The notification-area icon (Shell_NotifyIconW) with its popup menu.
#pragma once

#include "core/shell.hpp"
#include "platform/windows/message_window.hpp"

#include <windows.h>

#include <memory>

namespace quillo::windows_shell {

class TrayIcon {
 public:
  // Main thread. The icon's notifications arrive at `window`, which must outlive it.
  static Result<std::unique_ptr<TrayIcon>> create(TrayIconSpec spec, MessageWindow& window, HICON image);
  // Removes the icon, which would otherwise linger in the notification area until hovered.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  TrayIcon(TrayIconSpec spec, MessageWindow& window, HICON image);
  Status add();
  void on_notification(LPARAM lparam);
  void show_menu();

  TrayIconSpec spec_;
  MessageWindow& window_;
  HICON image_;
  HMENU menu_ = nullptr;
};

}  // namespace quillo::windows_shell
