// The main window: a Win32 top-level window sized in logical pixels for its monitor's DPI, with
// the web view filling its client area.
#pragma once

#include "core/shell.hpp"
#include "platform/windows/web_view.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace quillo::windows_shell {

class MainWindow final : public Window {
 public:
  // Main thread. Creates the window shown, centred on its monitor.
  static Result<std::unique_ptr<MainWindow>> create(HINSTANCE instance, const WindowConfig& config,
                                                   HICON large_icon, HICON small_icon,
                                                   std::function<void(Window&)> on_close_requested);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  const std::string& label() const override { return config_.label; }
  Status show() override;
  Status focus() override;
  Status hide() override;

  HWND hwnd() const { return hwnd_; }
  // Main thread. The view fills the client area from now on.
  void attach(std::unique_ptr<WebView> view);

 private:
  MainWindow(const WindowConfig& config, std::function<void(Window&)> on_close_requested);
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  SIZE outer_size(int inner_width, int inner_height) const;
  void place_centred();
  void fit_view();

  WindowConfig config_;
  std::function<void(Window&)> on_close_requested_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<WebView> view_;
};

}  // namespace quillo::windows_shell
