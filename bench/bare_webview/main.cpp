// The reference for start-up and memory: a bare WebKitGTK window that loads the built page from a
// file and does nothing else. It prints "ready <CLOCK_MONOTONIC ns>" to stderr at the page's
// DOMContentLoaded and keeps running until it is killed, so its memory can be read then. With
// --sandbox its web processes run in WebKit's bubblewrap sandbox, as the host's do where it can.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The page learns nothing from us; this one listener only tells us when its DOM is there.
constexpr const char* kReadyScript =
    "document.addEventListener('DOMContentLoaded', () => webkit.messageHandlers.ready.postMessage(0));";

void on_ready(WebKitUserContentManager*, gpointer, gpointer) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "ready %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool sandbox = argc == 3 && std::strcmp(argv[1], "--sandbox") == 0;
  if (argc != 2 && !sandbox) {
    std::fprintf(stderr, "usage: bare_webview [--sandbox] PAGE.html\n");
    return 2;
  }
  if (sandbox) {
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    // The page is a file outside the folders the sandbox shows.
    char* folder = g_path_get_dirname(argv[argc - 1]);
    char* absolute = g_canonicalize_filename(folder, nullptr);
    webkit_web_context_add_path_to_sandbox(context, absolute, TRUE);
    g_free(absolute);
    g_free(folder);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(kReadyScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, "ready");
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(on_ready), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GFile* page = g_file_new_for_commandline_arg(argv[argc - 1]);
  char* uri = g_file_get_uri(page);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);
  g_object_unref(page);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
