/*
 * Builds the tray's menu and callbacks, and carries the recording state from capture threads to
 * the tray. RecordingSign needs no lock because its shared state is read and changed only on the
 * main thread: set() posts its change there, while attach() and detach() must be called there.
 */
#include "core/tray.hpp"

#include "core/main_thread.hpp"

#include <utility>

namespace quillo {

void show_main_window(Shell& shell) {
  expect_main_thread();
  Window* window = shell.find_window("main");
  if (window == nullptr) return;
  // Failures here have nowhere useful to go.
  (void)window->show();
  (void)window->focus();
}

Status setup_tray(Shell& shell, const std::string& product_name) {
  expect_main_thread();
  MenuItem quit{.id = "quit", .text = "Выйти", .enabled = true, .accelerator = ""};
  MenuItem show{.id = "show", .text = "Открыть Quillo", .enabled = true, .accelerator = ""};

  TrayIconSpec spec;
  spec.tooltip = product_name;
  spec.recording_tooltip = product_name + " — запись системного звука";
  spec.menu = {std::move(show), std::move(quit)};
  // Both callbacks hold the shell by reference, so they must not run after it is gone.
  spec.on_menu = [&shell](std::string_view id) {
    if (id == "quit") {
      shell.exit(0);
    } else if (id == "show") {
      show_main_window(shell);
    }
  };
  spec.on_icon = [&shell](const TrayEvent& event) {
    if (event.kind == TrayEventKind::Click && event.button == MouseButton::Left) {
      show_main_window(shell);
    }
  };
  return shell.add_tray_icon(std::move(spec));
}

void RecordingSign::set(bool recording) const {
  // The task owns a share of the state, so it stays valid even if this sign is destroyed before it
  // runs.
  post_to_main_([state = state_, recording] {
    expect_main_thread();
    // Stored even while detached, so attach() can show a capture that began earlier.
    state->recording = recording;
    if (state->shell != nullptr) state->shell->show_recording(recording);
  });
}

void RecordingSign::attach(Shell& shell) {
  expect_main_thread();
  state_->shell = &shell;
  if (state_->recording) shell.show_recording(true);
}

void RecordingSign::detach() {
  expect_main_thread();
  state_->shell = nullptr;
}

}  // namespace quillo
