// A hidden window with no UI of its own: it runs the tasks of post_to_main() and receives the tray
// icon's notifications. Tasks wait in a queue of this process; the window is only woken up to run
// them, so nothing another program posts to it can make it run anything. It is an ordinary top-level window, not a message-only one, because those miss
// the TaskbarCreated broadcast and cannot take the foreground for the tray menu.
#pragma once

#include "core/result.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <unordered_map>

namespace quillo::windows_shell {

class MessageWindow {
 public:
  using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

  // Main thread. From now on post_to_main() delivers to this window until it is destroyed.
  static Result<std::unique_ptr<MessageWindow>> create(HINSTANCE instance);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Main thread. Handles `message` sent or posted to this window from now on, until off().
  void on(UINT message, Handler handler);
  void off(UINT message);

 private:
  MessageWindow() = default;
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;
  std::unordered_map<UINT, Handler> handlers_;
};

}  // namespace quillo::windows_shell
