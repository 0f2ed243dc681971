/*
 * Each permission request is sorted into a kind of media, refused unless the view shows a page of
 * the private origin, and otherwise settled by a modal question whose answer is stored per kind.
 * The signal handler returns TRUE on every path, so WebKit's default handling does not run after
 * it. The stored answers sit in a heap object that is tied to the signal connection and freed with
 * it.
 */
#include "platform/linux/media_permissions.hpp"

#include <map>
#include <optional>

namespace quillo::linux_shell {
namespace {

enum class MediaKind { Microphone, Screen, MicrophoneAndCamera };

struct MediaPolicy {
  GtkWindow* parent;
  std::string private_origin;
  std::map<MediaKind, bool> answers;  // until the program ends
};

// Display capture is tested first, so a screen request is never sorted by its audio or video
// flags. Video alone counts as MicrophoneAndCamera: audio is false, so the first pair test fails
// and the second holds. With neither flag set the result is empty, which the caller turns into a
// denial.
std::optional<MediaKind> kind_of(WebKitUserMediaPermissionRequest* request) {
  if (webkit_user_media_permission_is_for_display_device(request)) return MediaKind::Screen;
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  const bool video = webkit_user_media_permission_is_for_video_device(request);
  if (audio && !video) return MediaKind::Microphone;
  if (audio || video) return MediaKind::MicrophoneAndCamera;
  return std::nullopt;
}

const char* question_for(MediaKind kind) {
  switch (kind) {
    case MediaKind::Microphone:
      return "Разрешить Quillo записывать микрофон и звук компьютера для записи встречи?";
    case MediaKind::Screen:
      return "Разрешить Quillo записывать экран или окно для записи встречи?";
    case MediaKind::MicrophoneAndCamera:
      return "Разрешить Quillo доступ к микрофону и камере для записи встречи?";
  }
  return "";
}

bool ask(GtkWindow* parent, MediaKind kind) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question_for(kind));
  gtk_window_set_title(GTK_WINDOW(dialog), "Quillo");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Запретить", GTK_RESPONSE_REJECT, "_Разрешить",
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Pressing Enter refuses, so consent takes a deliberate choice.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  // Runs a nested main loop until the user answers, so other events are still handled meanwhile.
  // Closing the dialog or pressing Escape gives a response other than ACCEPT and counts as a no.
  // The dialog survives the run and has to be destroyed by hand.
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_ACCEPT;
}

bool from_private_origin(WebKitWebView* view, const std::string& origin) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr && std::string_view(uri).starts_with(origin + "/");
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  auto* policy = static_cast<MediaPolicy*>(data);
  std::optional<MediaKind> kind;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    kind = kind_of(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  }
  if (!kind || !from_private_origin(view, policy->private_origin)) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  auto known = policy->answers.find(*kind);
  // The assignment stores the answer and yields it, so a refusal is remembered just like a
  // consent: after a no for Screen, the next Screen request is denied without a dialog. The right
  // side is evaluated first, so the map has no entry for the kind while the question is open.
  const bool allowed = known != policy->answers.end() ? known->second
                                                      : (policy->answers[*kind] = ask(policy->parent, *kind));
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

void ask_user_for_media(WebKitWebView* view, GtkWindow* parent, std::string private_origin) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  auto* policy = new MediaPolicy{parent, std::move(private_origin), {}};  // lives with the view
  g_signal_connect_data(view, "permission-request", G_CALLBACK(on_permission_request), policy,
                        [](gpointer kept, GClosure*) { delete static_cast<MediaPolicy*>(kept); },
                        GConnectFlags{});
}

}  // namespace quillo::linux_shell
