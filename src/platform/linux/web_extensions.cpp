/*
 * Locates the module directory from the running executable's own path, not the working directory,
 * then registers it with the web context; on failure the context stays untouched.
 */
#include "platform/linux/web_extensions.hpp"

#include "platform/linux/gtk_util.hpp"

#include <iostream>

namespace quillo::linux_shell {

void use_web_extensions(WebKitWebContext* web_context) {
  GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  if (!program) return;
  GCharPtr program_dir(g_path_get_dirname(program.get()));
  GCharPtr relative(g_build_filename(program_dir.get(), QUILLO_WEB_EXTENSIONS_FROM_HOST, nullptr));
  // Canonical, because the sandbox mounts it by that path.
  GCharPtr directory(g_canonicalize_filename(relative.get(), nullptr));
  if (!g_file_test(directory.get(), G_FILE_TEST_IS_DIR)) {
    std::cerr << "Quillo: no web process module in " << directory.get() << '\n';
    return;
  }
  webkit_web_context_set_web_extensions_directory(web_context, directory.get());
  // The sandbox hides paths it is not given; TRUE mounts this one read-only.
  webkit_web_context_add_path_to_sandbox(web_context, directory.get(), TRUE);
}

}  // namespace quillo::linux_shell
