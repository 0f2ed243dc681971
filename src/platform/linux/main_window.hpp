// The main window: a GTK window holding the web view that shows the page.
#pragma once

#include "core/shell.hpp"
#include "platform/linux/gtk_util.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace quillo::linux_shell {

class MainWindow final : public Window {
 public:
  // Main thread.
  MainWindow(const WindowConfig& config, WebKitWebContext* web_context,
             WebKitUserContentManager* content, bool automation,
             std::function<void(Window&)> on_close_requested);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  const std::string& label() const override { return label_; }
  Status show() override;
  Status focus() override;
  Status hide() override;

  // The same picture at several sizes, for the window manager to choose from.
  void set_icons(const std::vector<GObjectPtr<GdkPixbuf>>& icons);
  // Starts loading `uri` and shows the window.
  void load(const std::string& uri);
  // Runs `task` once, from an idle callback after the first load has finished (or failed).
  void when_first_loaded(std::function<void()> task);
  // Runs `task` once, right after the window's next frame has been painted, or after a short
  // wait where no frame comes (a hidden window paints none).
  void after_next_frame(std::function<void()> task);
  WebKitWebView* view() const { return view_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  void run_after_frame();

  std::string label_;
  GtkWidget* window_;
  WebKitWebView* view_;
  std::function<void(Window&)> on_close_requested_;
  std::function<void()> first_loaded_;
  gulong load_handler_ = 0;
  guint first_loaded_idle_ = 0;
  std::function<void()> after_frame_;
  GdkFrameClock* frame_clock_ = nullptr;
  gulong frame_handler_ = 0;
  guint frame_wait_ = 0;
};

}  // namespace quillo::linux_shell
