// The main window: a GTK window holding the web view that shows the page.
#pragma once

#include "core/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillo::linux_shell {

class MainWindow final : public Window {
 public:
  // Main thread.
  MainWindow(const WindowConfig& config, WebKitWebContext* web_context,
             WebKitUserContentManager* content, bool automation,
             std::function<void(Window&)> on_close_requested);

  const std::string& label() const override { return label_; }
  Status show() override;
  Status focus() override;
  Status hide() override;

  void set_icon(GdkPixbuf* icon);
  void load(const std::string& uri);
  WebKitWebView* view() const { return view_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);

  std::string label_;
  GtkWidget* window_;
  WebKitWebView* view_;
  std::function<void(Window&)> on_close_requested_;
};

}  // namespace quillo::linux_shell
