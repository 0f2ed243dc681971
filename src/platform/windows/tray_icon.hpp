// The notification-area icon (Shell_NotifyIconW) with its popup menu.
#pragma once

#include "core/shell.hpp"
#include "platform/windows/message_window.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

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

  // Main thread. Tooltip and image say whether the computer's sound is being recorded.
  void show_recording(bool recording);

 private:
  TrayIcon(TrayIconSpec spec, MessageWindow& window, HICON image);
  Status add();
  // The tooltip and image of the current state.
  void describe(NOTIFYICONDATAW& data) const;
  void on_notification(LPARAM lparam);
  void show_menu();

  TrayIconSpec spec_;
  MessageWindow& window_;
  HICON image_;
  HICON recording_image_ = nullptr;  // ours to destroy; the usual image stands in when missing
  bool recording_ = false;
  HMENU menu_ = nullptr;
};

}  // namespace quillo::windows_shell
