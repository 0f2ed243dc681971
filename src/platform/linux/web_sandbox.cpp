/*
 * Finds out whether WebKit's sandbox can start and switches it on only then. why_no_sandbox()
 * looks for both programs, then runs bubblewrap once around a harmless command; its answer goes to
 * enable_web_sandbox(), where an empty string means enable and other text is logged as the reason
 * for going without.
 */
#include "platform/linux/web_sandbox.hpp"

#include "platform/linux/gtk_util.hpp"

#include <iostream>
#include <string>

namespace quillo::linux_shell {

// WebKit finds out only by losing the web process, so bubblewrap is tried first with the
// namespaces WebKit asks for.
std::string why_no_sandbox() {
  for (const char* program : {"bwrap", "xdg-dbus-proxy"}) {
    GCharPtr found(g_find_program_in_path(program));
    if (!found) return std::string(program) + " is not installed";
  }
  // The whole file system is bound read-only so that `true` can be found and run inside the new
  // namespaces.
  const char* probe[] = {"bwrap", "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr};
  gint status = 0;
  GError* error = nullptr;
  GCharPtr errors;
  gchar* err_text = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(probe), nullptr, G_SPAWN_SEARCH_PATH,
                                    nullptr, nullptr, nullptr, &err_text, &status, &error);
  errors.reset(err_text);
  if (!ran) {
    std::string why = error != nullptr ? error->message : "bwrap did not run";
    g_clear_error(&error);
    return why;
  }
  if (!g_spawn_check_wait_status(status, nullptr)) {
    // Bubblewrap's own stderr names the cause best; the fixed text serves when it printed nothing.
    std::string why = errors && *errors ? errors.get() : "bwrap cannot create namespaces";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
  }
  return {};
}

void enable_web_sandbox(WebKitWebContext* web_context, const std::string& why_not) {
  if (!why_not.empty()) {
    std::cerr << "Quillo: the page runs without the web process sandbox: " << why_not << '\n';
    return;
  }
  webkit_web_context_set_sandbox_enabled(web_context, TRUE);
}

}  // namespace quillo::linux_shell
