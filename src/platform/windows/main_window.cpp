/*
 * Creates the top-level window, keeps the web view fitted to it and turns window messages into
 * calls on both. create() registers the class and makes the window hidden, then sizes, themes and
 * shows it; the view arrives later through attach(), so code reached from messages checks view_
 * first. The static procedure() finds the object through the window's user data and passes
 * messages to handle(), which leaves to DefWindowProcW what it does not fully answer.
 */
#include "platform/windows/main_window.hpp"

#include "platform/windows/win_text.hpp"
#include "platform/windows/window_theme.hpp"

#include <algorithm>

namespace quillo::windows_shell {
namespace {

constexpr wchar_t kClassName[] = L"QuilloMainWindow";
constexpr DWORD kExStyle = 0;

// A fixed-size window loses both its sizing border and its maximise box, since either would let
// the user change its size.
DWORD window_style(const WindowConfig& config) {
  return config.resizable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
}

// Logical pixels count at 96 DPI: 800 at 144 DPI gives 800 * 144 / 96 = 1200.
int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

}  // namespace

// on_close_requested must hold a callable: WM_CLOSE invokes it without a check.
MainWindow::MainWindow(const WindowConfig& config, std::function<void(Window&)> on_close_requested)
    : config_(config), on_close_requested_(std::move(on_close_requested)) {}

Result<std::unique_ptr<MainWindow>> MainWindow::create(HINSTANCE instance, const WindowConfig& config,
                                                       HICON large_icon, HICON small_icon,
                                                       std::function<void(Window&)> on_close_requested) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = large_icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Painted before the view exists and around it while it resizes: the page's colour, never white.
  static const HBRUSH background = CreateSolidBrush(kPageBackground);
  window_class.hbrBackground = background;
  window_class.lpszClassName = kClassName;
  // A class name registers once per process and nothing here unregisters it, so a second create()
  // ends in this error.
  if (RegisterClassExW(&window_class) == 0) {
    return Error{hresult_failure("RegisterClassExW", HRESULT_FROM_WIN32(GetLastError()))};
  }

  std::unique_ptr<MainWindow> window(new MainWindow(config, std::move(on_close_requested)));
  // Created hidden at a default place: its monitor, and so its DPI, decide the real size.
  const HWND hwnd = CreateWindowExW(kExStyle, kClassName, widen(config.title).c_str(), window_style(config),
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                    nullptr, instance, window.get());
  if (hwnd == nullptr) return Error{hresult_failure("CreateWindowExW", HRESULT_FROM_WIN32(GetLastError()))};
  // Sized while still hidden, so the user never sees the window jump from its default place.
  if (config.centered) window->place_centred();
  follow_system_mode(hwnd);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  return window;
}

MainWindow::~MainWindow() {
  view_.reset();  // the view goes while its parent still exists
  // DestroyWindow sends its last messages to handle() while this object is still whole; view_ is
  // empty by now, so they do not reach the view.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

Status MainWindow::show() {
  // SW_SHOW would leave a minimised window minimised, hence SW_RESTORE for that case.
  ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(hwnd_);
  return Done{};
}

Status MainWindow::focus() {
  if (!SetForegroundWindow(hwnd_)) return Error{"the window cannot take the foreground"};
  if (view_) view_->focus();
  return Done{};
}

Status MainWindow::hide() {
  ShowWindow(hwnd_, SW_HIDE);
  return Done{};
}

void MainWindow::attach(std::unique_ptr<WebView> view) {
  view_ = std::move(view);
  // No WM_SIZE is due at this point, so the view gets its first size here. Likewise WM_SETFOCUS
  // may have come before there was a view, so focus is passed on if the window is in front.
  fit_view();
  if (GetForegroundWindow() == hwnd_) view_->focus();
}

// Turns a logical client size into the physical size of the whole window. The style is read from
// the window itself, FALSE says there is no menu bar, and the adjusted rectangle has negative left
// and top, hence the subtractions.
SIZE MainWindow::outer_size(int inner_width, int inner_height) const {
  const UINT dpi = GetDpiForWindow(hwnd_);
  RECT frame{0, 0, scaled(inner_width, dpi), scaled(inner_height, dpi)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE, kExStyle, dpi);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::place_centred() {
  const SIZE size = outer_size(config_.width, config_.height);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // A monitor smaller than the window keeps the title bar reachable.
  const int x = std::max<int>(work.left, work.left + (work.right - work.left - size.cx) / 2);
  // With a work area from 0 to 1040, a height of 800 gives y = 120; a height of 1200 would give
  // -80, which is raised to 0.
  const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - size.cy) / 2);
  SetWindowPos(hwnd_, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::fit_view() {
  if (!view_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  view_->resize(client);
}

LRESULT CALLBACK MainWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Set here because messages reach handle() before CreateWindowExW returns, and it needs hwnd_
    // for them.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // WM_GETMINMAXINFO comes even before WM_NCCREATE.
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self != nullptr ? self->handle(message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      // Worked out on each request, as the frame and the scale follow the window's current DPI.
      const SIZE minimum = outer_size(config_.min_width, config_.min_height);
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // Taking the suggested rectangle keeps the window's logical size on the new monitor; the
      // resulting WM_SIZE refits the view.
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      fit_view();
      return 0;
    case WM_MOVE:
      if (view_) view_->parent_moved();
      break;
    case WM_SETFOCUS:
      // Keyboard focus belongs in the page, also after switching back to the window.
      if (view_) view_->focus();
      return 0;
    case WM_SETTINGCHANGE:
      if (is_mode_change(lparam)) follow_system_mode(hwnd_);
      break;
    case WM_CLOSE:
      // Never destroyed by a close request: the handler decides (it hides the window).
      on_close_requested_(*this);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace quillo::windows_shell
