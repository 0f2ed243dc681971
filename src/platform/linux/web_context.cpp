/*
 * Sets up the web context before any view uses it: where site data and cache live, the sandbox,
 * the extensions and the private scheme that serves the embedded assets. Automation is added
 * afterwards, since it needs the finished view to hand to each session.
 */
#include "platform/linux/web_context.hpp"

#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/gtk_util.hpp"
#include "platform/linux/web_extensions.hpp"
#include "platform/linux/web_sandbox.hpp"

namespace quillo::linux_shell {

WebKitWebContext* create_web_context(const EmbeddedContext& context, const std::string& why_no_sandbox) {
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), context.app_id.c_str(), nullptr));
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), context.app_id.c_str(), nullptr));
  // Both directories are construct-only properties, so they must be given here and cannot be set
  // later.
  GObjectPtr<WebKitWebsiteDataManager> data_manager(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(),
                   "base-cache-directory", cache_dir.get(), nullptr)));
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data_manager.get());
  enable_web_sandbox(web_context, why_no_sandbox);
  use_web_extensions(web_context);

  // Newer WebKitGTK skips a custom scheme's handler for top-level loads unless it is CORS-enabled.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Browsers offer microphone and screen capture only to secure contexts, so the page's scheme has
  // to count as one. These calls take a C string, so kPrivateScheme must end in a null character.
  webkit_security_manager_register_uri_scheme_as_secure(security, kPrivateScheme.data());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPrivateScheme.data());
  register_asset_scheme(web_context, kPrivateScheme.data(), context.private_host, context.assets);
  return web_context;
}

namespace {

struct AutomationTarget {
  WebKitWebView* view;
  std::string name;
};

// Answers with the window's existing view, never a new one; WebKit expects it to have been created
// with is-controlled-by-automation set.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationTarget*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* target = static_cast<AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->name.c_str());
  webkit_application_info_set_version(info, 0, 1, 0);
  // The driver matches this name and version, 0.1.0, against the capabilities a test asks for.
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void enable_automation(WebKitWebContext* web_context, WebKitWebView* view, const std::string& name) {
  // WebKit lets only one context per process allow automation.
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  // Lives as long as the process: the context never goes away before it.
  auto* target = new AutomationTarget{view, name};
  g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), target);
}

}  // namespace quillo::linux_shell
