// Creates the WebView2 view of the main window: profile, asset interception for the private
// origin, the injected scripts and the web-message bridge. Only its .cpp needs the WebView2 SDK.
#pragma once

#include "core/bridge.hpp"
#include "core/shell.hpp"
#include "platform/windows/web_view.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace quillo::windows_shell {

// Everything referenced must outlive the view.
struct WebViewStart {
  HWND parent = nullptr;
  const EmbeddedContext* context = nullptr;
  const Bridge* bridge = nullptr;
  const std::function<void(const std::string&)>* open_link = nullptr;
  std::wstring profile_folder;
};

// Main thread. Creation is asynchronous: later, on the main thread, either `ready` receives the
// view (already loading the page) or `failed` the cause. Fails at once when it cannot even begin.
Status start_web_view(const WebViewStart& start, std::function<void(std::unique_ptr<WebView>)> ready,
                      std::function<void(std::string)> failed);

}  // namespace quillo::windows_shell
