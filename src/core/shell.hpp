// The platform interface: what the portable host needs from a desktop backend. Each backend
// (GTK + WebKitGTK on Linux, Win32 + WebView2 on Windows) implements it; the core never sees a
// native handle.
#pragma once

#include "core/asset_store.hpp"
#include "core/bridge.hpp"
#include "core/result.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

class Window {
 public:
  virtual ~Window() = default;
  // Main thread.
  virtual const std::string& label() const = 0;
  virtual Status show() = 0;
  virtual Status focus() = 0;
  virtual Status hide() = 0;
};

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::string accelerator;  // empty: none
};

enum class MouseButton { Left, Right, Middle };
enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;
  bool pressed = false;  // button state: press or release
};

struct TrayIconSpec {
  std::string tooltip;
  std::string recording_tooltip;  // while the computer's sound is being recorded
  std::vector<MenuItem> menu;
  bool menu_on_left_click = true;
  std::function<void(std::string_view item_id)> on_menu;  // main thread
  std::function<void(const TrayEvent&)> on_icon;          // main thread
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Main thread.
  virtual Window* find_window(std::string_view label) = 0;
  virtual Status add_tray_icon(TrayIconSpec spec) = 0;
  // The tray's sign that the computer's sound is being recorded: the recording tooltip and a
  // recording variant of the image, or back to the usual ones.
  virtual void show_recording(bool recording) = 0;
  // Ends the event loop with `code`; exits the process directly when the loop cannot be reached.
  virtual void exit(int code) = 0;
};

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centered = true;
  bool resizable = true;
};

// Identity, window and assets: what the shell needs to create the main window and serve it.
struct EmbeddedContext {
  std::string product_name;
  std::string app_id;
  std::string private_host;
  std::string page_icon;  // key of the page icon in the asset store, also the window's icon
  std::string service_url;  // handed to the page; empty: the page's own setting applies
  WindowConfig window;
  AssetStore assets;
  std::string_view bridge_script;
  std::string_view link_script;
};

// Everything the shell needs, registered before it runs; nothing is added later.
struct ShellRegistrations {
  std::function<void(const std::string& url)> open_link;
  std::function<Status(Shell&)> setup;
  std::function<void(Window&)> on_close_requested;
  // Main thread, once the event loop has ended and before the window, the web view and the tray
  // go: lets work in flight finish while what it answers to still exists.
  std::function<void()> before_teardown;
  const Bridge* bridge = nullptr;
  std::unique_ptr<EmbeddedContext> context;
  bool automation = false;  // lets WebDriver drive the main web view
};

// Implemented by the backend: builds the shell, creates the main window, runs the setup step
// and the event loop on the calling (main) thread. Answers the loop's exit code.
Result<int> run_shell(ShellRegistrations registrations);

// Implemented by the backend. Any thread.
void post_to_main(std::function<void()> task);

// Implemented by the backend: hands a URL to the system's default handler, never to a shell.
Status open_with_system(const std::string& url);

}  // namespace quillo
