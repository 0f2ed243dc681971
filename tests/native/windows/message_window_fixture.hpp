// The one message window of a test program (its class is registered once per process) and a
// message pump for tests that wait on it.
#pragma once

#include "platform/windows/message_window.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace quillo::windows_shell::testing {

// Dispatches this thread's messages until `done` holds, for at most 30 seconds.
inline bool pump_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

// Created on first use, on the thread that runs the tests.
inline MessageWindow& message_window() {
  static const std::unique_ptr<MessageWindow> window = [] {
    auto created = MessageWindow::create(GetModuleHandleW(nullptr));
    if (!created) {
      std::fprintf(stderr, "no message window: %s\n", created.error().c_str());
      std::abort();
    }
    return std::move(created).value();
  }();
  return *window;
}

}  // namespace quillo::windows_shell::testing
