#include "platform/windows/message_window.hpp"

#include "core/main_thread.hpp"
#include "core/shell.hpp"
#include "platform/windows/win_text.hpp"

#include <deque>
#include <mutex>

namespace quillo {
namespace windows_shell {
namespace {

constexpr wchar_t kClassName[] = L"QuilloMessageWindow";
// Carries nothing: the tasks are in the queue below.
constexpr UINT kWakeUp = WM_APP + 1;

using Task = std::function<void()>;

std::mutex g_mutex;
std::deque<Task> g_tasks;     // guarded by g_mutex
HWND g_task_target = nullptr;  // guarded by g_mutex

// Main thread.
void run_queued_tasks() {
  std::deque<Task> due;
  {
    std::lock_guard lock(g_mutex);
    due.swap(g_tasks);
  }
  for (Task& task : due) task();
}

}  // namespace

Result<std::unique_ptr<MessageWindow>> MessageWindow::create(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  if (RegisterClassExW(&window_class) == 0) {
    return Error{hresult_failure("RegisterClassExW", HRESULT_FROM_WIN32(GetLastError()))};
  }
  std::unique_ptr<MessageWindow> window(new MessageWindow());
  window->hwnd_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, window.get());
  if (window->hwnd_ == nullptr) {
    return Error{hresult_failure("CreateWindowExW", HRESULT_FROM_WIN32(GetLastError()))};
  }
  std::lock_guard lock(g_mutex);
  g_task_target = window->hwnd_;
  return window;
}

MessageWindow::~MessageWindow() {
  std::deque<Task> unrun;
  {
    std::lock_guard lock(g_mutex);
    g_task_target = nullptr;
    unrun.swap(g_tasks);
  }
  // Tasks still queued never run, but they are freed here, on the main thread: a reply may hold
  // the web view's COM objects.
  unrun.clear();
  DestroyWindow(hwnd_);
}

void MessageWindow::on(UINT message, Handler handler) {
  expect_main_thread();
  handlers_[message] = std::move(handler);
}

void MessageWindow::off(UINT message) {
  expect_main_thread();
  handlers_.erase(message);
}

LRESULT CALLBACK MessageWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (message == kWakeUp) {
    run_queued_tasks();
    return 0;
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    if (const auto handler = self->handlers_.find(message); handler != self->handlers_.end()) {
      return handler->second(wparam, lparam);
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace windows_shell

void post_to_main(std::function<void()> task) {
  using namespace windows_shell;
  std::lock_guard lock(g_mutex);
  // With no window the task waits, to be freed on the main thread; workers are joined before the
  // window goes, so none is posted then.
  const bool wake = g_task_target != nullptr;
  g_tasks.push_back(std::move(task));
  if (wake) PostMessageW(g_task_target, kWakeUp, 0, 0);
}

}  // namespace quillo
