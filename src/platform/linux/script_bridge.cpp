/*
 * Builds the content manager that joins the page to the host: it injects the scripts with their
 * configuration filled in and connects two named message handlers. A message arrives as a
 * JavaScript value and becomes JSON text. A call then goes to the bridge, whose answer travels
 * back through the reply object, while a link goes to the opener if read_link_message accepts it
 * with the bridge's key.
 */
#include "platform/linux/script_bridge.hpp"

#include "core/page_message.hpp"
#include "core/page_origin.hpp"
#include "platform/linux/gtk_util.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace quillo::linux_shell {
namespace {

constexpr const char* kCallHandler = "quillo";
constexpr const char* kLinkHandler = "quilloLink";

struct Handlers {
  const Bridge* bridge;
  std::function<void(const std::string&)> open_link;
};

// A value with no JSON form gives null, which becomes an empty string here.
std::string to_json(JSCValue* value) {
  GCharPtr text(jsc_value_to_json(value, 0));
  return text ? std::string(text.get()) : std::string();
}

gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer data) {
  const auto* handlers = static_cast<const Handlers*>(data);
  JSCContext* js = jsc_value_get_context(value);
  // These references keep the context and the reply alive if the answer comes after this handler
  // has returned. The callback releases both, so it must run exactly once: without a run they
  // leak, and a second run would release them again.
  g_object_ref(js);
  webkit_script_message_reply_ref(reply);
  handlers->bridge->dispatch(to_json(value), [js, reply](const std::string& answer) {
    GObjectPtr<JSCValue> result(jsc_value_new_string(js, answer.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
  return TRUE;
}

// Registered with a reply only because that signal hands over the message as a plain JSCValue;
// the page does not wait for an answer.
gboolean on_link(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer data) {
  const auto* handlers = static_cast<const Handlers*>(data);
  // With exceptions turned off, malformed text gives a discarded value instead of throwing through
  // the C signal code. read_link_message receives that value too and so has to cope with it.
  const auto message = nlohmann::json::parse(to_json(value), nullptr, false);
  GObjectPtr<JSCValue> nothing(jsc_value_new_null(jsc_value_get_context(value)));
  // Sent before the message is judged, so the page's promise settles whether or not the link is
  // opened.
  webkit_script_message_reply_return_value(reply, nothing.get());
  if (const auto url = read_link_message(message, handlers->bridge->key())) handlers->open_link(*url);
  return TRUE;
}

void inject(WebKitUserContentManager* manager, const std::string& source, const char* const* allow) {
  // At document start the script runs before the page's own scripts, which can then rely on what
  // it sets up.
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference to the script.
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* create_content_manager(const EmbeddedContext& context,
                                                 const Bridge& bridge,
                                                 const std::function<void(const std::string&)>& open_link,
                                                 const HostMedia& media) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Only top-level pages of the private origin get the scripts, and with them the key.
  const std::string origin = private_origin(context.private_host);
  const std::string origin_pattern = origin + "/*";
  // WebKit finds the end of the list by the null entry. The pattern string must stay alive until
  // the loop below is done, since the array only points into it.
  const char* allow[] = {origin_pattern.c_str(), nullptr};
  for (std::string_view script : {context.bridge_script, context.link_script}) {
    inject(manager, with_host_config(script, bridge.key(), context.service_url, origin, media), allow);
  }

  // The bridge is kept by pointer, while open_link is copied.
  auto* handlers = new Handlers{&bridge, open_link};  // lives as long as the process
  // The null world name means the default script world, the one the page's own scripts run in. The
  // signal detail after "::" in the next call must equal the registered name, or messages would
  // reach no handler.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kCallHandler, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::quillo", G_CALLBACK(on_call), handlers);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kLinkHandler, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::quilloLink", G_CALLBACK(on_link), handlers);
  return manager;
}

}  // namespace quillo::linux_shell
