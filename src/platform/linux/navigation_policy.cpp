/*
 * Judges each navigation by the core's rule before the view follows it, and cancels those the view
 * should not show. Returning FALSE leaves a decision to WebKit's default handling, TRUE means it
 * was settled here.
 */
#include "platform/linux/navigation_policy.hpp"

#include "core/navigation_rule.hpp"

namespace quillo::linux_shell {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) return FALSE;
  const Navigation verdict = judge_navigation(uri, webkit_navigation_action_is_user_gesture(action) != FALSE);
  if (verdict == Navigation::Show) return FALSE;
  webkit_policy_decision_ignore(decision);
  // Any verdict but Show has cancelled the navigation by now; only HandToSystem also opens the
  // address.
  if (verdict == Navigation::HandToSystem) (*static_cast<const std::function<void(const std::string&)>*>(data))(uri);
  return TRUE;
}

}  // namespace

void hand_foreign_schemes_to_system(WebKitWebView* view,
                                    const std::function<void(const std::string&)>& open_link) {
  // The handler gets the address of the caller's function, not a copy. The const_cast only
  // satisfies gpointer; the handler casts back to const.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy),
                   const_cast<std::function<void(const std::string&)>*>(&open_link));
}

}  // namespace quillo::linux_shell
