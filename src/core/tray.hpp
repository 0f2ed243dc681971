// The tray icon and its two-item menu: the way back to a hidden window and the way to quit.
#pragma once

#include "core/bridge.hpp"
#include "core/shell.hpp"

#include <memory>
#include <string>
#include <utility>

namespace quillo {

// The setup step. Main thread, after the main window exists.
Status setup_tray(Shell& shell, const std::string& product_name);

// The tray's sign of a running capture. Captures report from their own threads, possibly before
// the tray exists or after it is gone; the sign reaches the tray on the main thread while attached.
class RecordingSign {
 public:
  explicit RecordingSign(PostToMain post_to_main) : post_to_main_(std::move(post_to_main)) {}

  // Any thread. Copies share one sign.
  void set(bool recording) const;

  // Main thread: once the tray exists, until the shell goes.
  void attach(Shell& shell);
  void detach();

 private:
  struct State {
    Shell* shell = nullptr;
    bool recording = false;
  };
  PostToMain post_to_main_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Shared by the "show" item and a left click on the icon.
void show_main_window(Shell& shell);

}  // namespace quillo
