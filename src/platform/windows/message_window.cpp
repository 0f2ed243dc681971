#include "platform/windows/message_window.hpp"

#include "core/shell.hpp"
#include "platform/windows/win_text.hpp"

#include <atomic>

namespace quillo {
namespace windows_shell {
namespace {

constexpr wchar_t kClassName[] = L"QuilloMessageWindow";
// Private to this window class; wparam carries a heap-allocated task.
constexpr UINT kRunTask = WM_APP + 1;

std::atomic<HWND> g_task_target{nullptr};

using Task = std::function<void()>;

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
  g_task_target.store(window->hwnd_);
  return window;
}

MessageWindow::~MessageWindow() {
  g_task_target.store(nullptr);
  // Tasks still queued will never run; free them before the window goes.
  MSG message;
  while (PeekMessageW(&message, hwnd_, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<Task*>(message.wParam);
  }
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK MessageWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (message == kRunTask) {
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(wparam));
    (*task)();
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
  auto* kept = new windows_shell::Task(std::move(task));
  const HWND target = windows_shell::g_task_target.load();
  // No window: the loop has ended and nothing would run the task.
  if (target == nullptr || !PostMessageW(target, windows_shell::kRunTask, reinterpret_cast<WPARAM>(kept), 0)) {
    delete kept;
  }
}

}  // namespace quillo
