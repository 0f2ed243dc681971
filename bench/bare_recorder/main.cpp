// The same-engine reference for recording: a bare WebKitGTK window whose page records the default
// microphone with WebKit's own MediaRecorder in 4 s slices, and nothing else. It allows every
// microphone request, prints "recording" to stderr once the recorder runs and "bytes N" after each
// slice, and keeps running until it is killed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

// WebKitGTK's MediaRecorder writes MP4 here; only with Opus inside does it deliver any bytes.
constexpr const char* kPage = R"(<!doctype html><meta charset="utf-8"><title>bare recorder</title><script>
(async () => {
  const post = (text) => webkit.messageHandlers.recorder.postMessage(text);
  try {
    const microphone = await navigator.mediaDevices.getUserMedia({ audio: true });
    const recorder = new MediaRecorder(microphone, { mimeType: "audio/mp4;codecs=opus" });
    let bytes = 0;
    recorder.ondataavailable = (event) => { bytes += event.data.size; post("bytes " + bytes); };
    recorder.onstart = () => post("recording");
    recorder.start(4000);
  } catch (err) {
    post("failed " + err);
  }
})();
</script>)";

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  g_free(text);
}

gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
  webkit_permission_request_allow(request);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "recorder");
  g_signal_connect(content, "script-message-received::recorder", G_CALLBACK(on_message), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // A secure origin, as the microphone needs, with nothing behind it.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "http://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
