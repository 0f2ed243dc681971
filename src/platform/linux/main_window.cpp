#include "platform/linux/main_window.hpp"

#include <utility>

namespace quillo::linux_shell {
namespace {

// Long enough for a frame on a loaded machine, short enough that the tray is not missed.
constexpr guint kFrameWaitMs = 1000;

}  // namespace

MainWindow::MainWindow(const WindowConfig& config, WebKitWebContext* web_context,
                       WebKitUserContentManager* content, bool automation,
                       std::function<void(Window&)> on_close_requested)
    : label_(config.label), on_close_requested_(std::move(on_close_requested)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
  gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable);
  if (config.centered) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                       "user-content-manager", content,
                                       "is-controlled-by-automation", automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Off: any script could read the clipboard without a gesture. Copy inside a click still works.
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  // The window itself is shown once the page is asked for: see load().
  gtk_widget_show(GTK_WIDGET(view_));
}

MainWindow::~MainWindow() {
  if (first_loaded_idle_ != 0) g_source_remove(first_loaded_idle_);
  if (frame_handler_ != 0) g_signal_handler_disconnect(frame_clock_, frame_handler_);
  if (frame_wait_ != 0) g_source_remove(frame_wait_);
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->on_close_requested_(*window);
  return TRUE;  // the window is never destroyed by a close request
}

Status MainWindow::show() {
  gtk_widget_show(window_);
  gtk_window_present(GTK_WINDOW(window_));
  return Done{};
}

Status MainWindow::focus() {
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  gtk_window_present(GTK_WINDOW(window_));
  return Done{};
}

Status MainWindow::hide() {
  gtk_widget_hide(window_);
  return Done{};
}

void MainWindow::set_icons(const std::vector<GObjectPtr<GdkPixbuf>>& icons) {
  GList* list = nullptr;
  // Prepending is constant time but reverses, so the walk runs backwards to keep the order: for
  // icons A, B, C it prepends C, B, A and the list reads A, B, C.
  for (auto each = icons.rbegin(); each != icons.rend(); ++each) list = g_list_prepend(list, each->get());
  gtk_window_set_icon_list(GTK_WINDOW(window_), list);  // takes references of its own
  g_list_free(list);
}

void MainWindow::load(const std::string& uri) {
  webkit_web_view_load_uri(view_, uri.c_str());
  // Drawn before its web process was asked for a page, the view blocks the main thread for up
  // to half a second at its first paint, waiting for a picture that process cannot send yet.
  gtk_widget_show(window_);
}

void MainWindow::when_first_loaded(std::function<void()> task) {
  first_loaded_ = std::move(task);
  load_handler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

void MainWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* window = static_cast<MainWindow*>(self);
  // Later loads, such as a reload, must not run the task again. WebKit also reports a failed load
  // as finished, so the task runs then too.
  g_signal_handler_disconnect(view, window->load_handler_);
  // Idle priority: the page's own requests and the bridge's answers, already queued, go first.
  window->first_loaded_idle_ = g_idle_add(
      +[](gpointer data) -> gboolean {
        auto* loaded = static_cast<MainWindow*>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first; otherwise the
        // destructor would try to remove a source that is gone.
        loaded->first_loaded_idle_ = 0;
        std::function<void()> task = std::move(loaded->first_loaded_);
        task();
        return G_SOURCE_REMOVE;
      },
      window);
}

// Holds one task at a time: call it again only once the previous task has run, since a second call
// overwrites the stored task and ids. The task never runs inside this call.
void MainWindow::after_next_frame(std::function<void()> task) {
  after_frame_ = std::move(task);
  // An unmapped window paints no frames, so there is no clock to wait for and the timeout of 0 ms
  // runs the task from the main loop instead.
  frame_clock_ = gtk_widget_get_mapped(window_) ? gtk_widget_get_frame_clock(window_) : nullptr;
  if (frame_clock_ != nullptr) {
    frame_handler_ = g_signal_connect_swapped(
        frame_clock_, "after-paint", G_CALLBACK(+[](MainWindow* self) { self->run_after_frame(); }), this);
    // Without this request an idle window with nothing to redraw might not tick, and only the
    // timeout would fire.
    gdk_frame_clock_request_phase(frame_clock_, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
  }
  const guint wait_ms = frame_clock_ != nullptr ? kFrameWaitMs : 0;
  frame_wait_ = g_timeout_add(
      wait_ms,
      +[](gpointer self) -> gboolean {
        auto* window = static_cast<MainWindow*>(self);
        // Cleared before the call so that run_after_frame does not remove the source that is being
        // dispatched right now.
        window->frame_wait_ = 0;
        window->run_after_frame();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Reached from the painted frame or the timeout, whichever comes first; it disarms the other, so
// the task runs once. Ids and task are taken out of the members before the call, which lets the
// task itself ask for another frame.
void MainWindow::run_after_frame() {
  if (frame_handler_ != 0) g_signal_handler_disconnect(frame_clock_, frame_handler_);
  frame_handler_ = 0;
  if (frame_wait_ != 0) g_source_remove(frame_wait_);
  frame_wait_ = 0;
  std::function<void()> task = std::move(after_frame_);
  if (task) task();
}

}  // namespace quillo::linux_shell
