#include "platform/windows/windows_shell.hpp"

#include "core/main_thread.hpp"
#include "platform/windows/resource.h"
#include "platform/windows/webview_host.hpp"
#include "platform/windows/win_text.hpp"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <optional>

namespace quillo {
namespace windows_shell {
namespace {

// WebView2 and ShellExecuteW want the main thread in a single-threaded apartment.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

HICON load_app_icon(HINSTANCE instance, int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUILLO), IMAGE_ICON,
                                       GetSystemMetrics(width_metric), GetSystemMetrics(height_metric),
                                       LR_DEFAULTCOLOR | LR_SHARED));
}

// The web view's profile, so also the page's local storage: per Windows user, named by the
// application identifier.
Result<std::wstring> profile_folder(const EmbeddedContext& context) {
  PWSTR local = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  std::wstring folder = SUCCEEDED(found) ? std::wstring(local) + L"\\" + widen(context.app_id) : std::wstring();
  CoTaskMemFree(local);
  if (FAILED(found)) return Error{hresult_failure("finding the local application-data folder", found)};
  return folder;
}

// A GUI process has no console to print to: the cause is also shown in a message box.
Error start_failed(const EmbeddedContext& context, const std::string& cause) {
  const std::string text = "error while running " + context.product_name + ": " + cause;
  MessageBoxW(nullptr, widen(text).c_str(), widen(context.product_name).c_str(), MB_OK | MB_ICONERROR);
  return Error{cause};
}

}  // namespace

Window* WindowsShell::find_window(std::string_view label) {
  expect_main_thread();
  return main_window_.label() == label ? &main_window_ : nullptr;
}

Status WindowsShell::add_tray_icon(TrayIconSpec spec) {
  expect_main_thread();
  auto icon = TrayIcon::create(std::move(spec), messages_, tray_image_, main_window_.hwnd());
  if (!icon) return Error{icon.error()};
  tray_ = std::move(icon).value();
  return Done{};
}

void WindowsShell::show_recording(bool recording) {
  expect_main_thread();
  if (tray_) tray_->show_recording(recording);
}

void WindowsShell::exit(int code) {
  expect_main_thread();
  if (loop_running_) {
    PostQuitMessage(code);
    return;
  }
  // No loop to end: remove the tray icon, which would otherwise linger, and leave directly.
  tray_.reset();
  std::exit(code);
}

int WindowsShell::run_loop() {
  loop_running_ = true;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  loop_running_ = false;
  return static_cast<int>(message.wParam);
}

}  // namespace windows_shell

Result<int> run_shell(ShellRegistrations registrations) {
  using namespace windows_shell;
  const EmbeddedContext& context = *registrations.context;
  const ComApartment com;
  if (FAILED(com.result())) return start_failed(context, hresult_failure("CoInitializeEx", com.result()));

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const HICON small_icon = load_app_icon(instance, SM_CXSMICON, SM_CYSMICON);
  auto messages = MessageWindow::create(instance);
  if (!messages) return start_failed(context, messages.error());
  auto created = MainWindow::create(instance, context.window, load_app_icon(instance, SM_CXICON, SM_CYICON),
                                    small_icon, registrations.on_close_requested);
  if (!created) return start_failed(context, created.error());
  const std::unique_ptr<MainWindow> main_window = std::move(created).value();
  auto profile = profile_folder(context);
  if (!profile) return start_failed(context, profile.error());

  std::optional<std::string> web_view_failure;
  const WebViewStart start{.parent = main_window->hwnd(),
                           .context = &context,
                           .bridge = registrations.bridge,
                           .open_link = &registrations.open_link,
                           .profile_folder = profile.value()};
  const Status started = start_web_view(
      start, [&main_window](std::unique_ptr<WebView> view) { main_window->attach(std::move(view)); },
      [&web_view_failure](std::string cause) {
        if (!web_view_failure) web_view_failure = std::move(cause);
        PostQuitMessage(1);
      });
  if (!started) return start_failed(context, started.error());

  WindowsShell shell(*messages.value(), *main_window, small_icon);
  if (const Status setup = registrations.setup(shell); !setup) return start_failed(context, setup.error());
  const int code = shell.run_loop();
  // Replies of commands still in flight are queued for the main thread; ~MessageWindow frees those
  // never run, before COM goes.
  if (registrations.before_teardown) registrations.before_teardown();
  // Shown while the window and the view still exist: the message box runs a loop of its own.
  if (web_view_failure) return start_failed(context, *web_view_failure);
  return code;
}

Status open_with_system(const std::string& url) {
  // The URL passed the link policy: a web, mail or telephone address, never a path or a program.
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened > 32) return Done{};
  return Error{"cannot open " + url + " (ShellExecuteW error " + std::to_string(opened) + ")"};
}

}  // namespace quillo
