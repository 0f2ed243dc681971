#include "platform/linux/navigation_policy.hpp"

#include "platform/linux/web_context.hpp"

#include <array>
#include <string_view>

namespace quillo::linux_shell {
namespace {

bool view_shows(std::string_view uri) {
  static constexpr std::array<std::string_view, 6> kSchemes{kPrivateScheme, "http", "https",
                                                            "about",        "data", "blob"};
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return true;
  const std::string_view scheme = uri.substr(0, colon);
  for (std::string_view shown : kSchemes) {
    if (scheme == shown) return true;
  }
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || view_shows(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  // Only what the user clicked leaves the window; a script's redirect does not.
  if (webkit_navigation_action_is_user_gesture(action)) {
    (*static_cast<const std::function<void(const std::string&)>*>(data))(uri);
  }
  return TRUE;
}

}  // namespace

void hand_foreign_schemes_to_system(WebKitWebView* view,
                                    const std::function<void(const std::string&)>& open_link) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy),
                   const_cast<std::function<void(const std::string&)>*>(&open_link));
}

}  // namespace quillo::linux_shell
