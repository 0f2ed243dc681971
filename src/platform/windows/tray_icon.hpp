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
  // Main thread. The icon's notifications arrive at `window`, which must outlive it; a menu closed
  // with nothing chosen gives the foreground back to `main_window` when that is visible.
  static Result<std::unique_ptr<TrayIcon>> create(TrayIconSpec spec, MessageWindow& window, HICON image,
                                                  HWND main_window);
  // Removes the icon, which would otherwise linger in the notification area until hovered, and
  // stops handling its notifications.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Main thread. Tooltip and image say whether the computer's sound is being recorded.
  void show_recording(bool recording);

 private:
  TrayIcon(TrayIconSpec spec, MessageWindow& window, HICON image, HWND main_window);
  Status add();
  // The tooltip and image of the current state.
  void describe(NOTIFYICONDATAW& data) const;
  void on_notification(WPARAM wparam, LPARAM lparam);
  void show_menu(POINT anchor);

  TrayIconSpec spec_;
  MessageWindow& window_;
  HICON image_;
  HWND main_window_;
  HICON recording_image_ = nullptr;  // ours to destroy; the usual image stands in when missing
  bool recording_ = false;
  HMENU menu_ = nullptr;
  UINT taskbar_created_ = 0;
};

}  // namespace quillo::windows_shell
