// The web view inside the main window, as the window sees it. Kept free of the WebView2 SDK's
// headers so that only webview_host.cpp needs them.
#pragma once

#include <windows.h>

namespace quillo::windows_shell {

class WebView {
 public:
  virtual ~WebView() = default;
  // Main thread.
  virtual void resize(const RECT& bounds) = 0;
  virtual void parent_moved() = 0;
  virtual void focus() = 0;
};

}  // namespace quillo::windows_shell
