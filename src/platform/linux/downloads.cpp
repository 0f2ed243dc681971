#include "platform/linux/downloads.hpp"

#include "core/download_name.hpp"
#include "core/main_thread.hpp"
#include "platform/linux/gtk_util.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quillo::linux_shell {
namespace {

// Beyond this many files of one name something else is wrong; the download is refused.
constexpr int kMaxNumberedNames = 1000;

std::string download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  GCharPtr fallback(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
  return fallback.get();
}

// Creates an empty file under the first free name: creating it exclusively is what claims the
// name, so two downloads of one name at once never share a file. Empty when none could be made.
std::string claim_free_path(const std::string& folder, const std::string& name) {
  for (int n = 0; n < kMaxNumberedNames; ++n) {
    GCharPtr path(g_build_filename(folder.c_str(), numbered_download_name(name, n).c_str(), nullptr));
    const int fd = g_open(path.get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return path.get();
    }
    if (errno != EEXIST) break;
  }
  return {};
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  const std::string name = safe_download_name(suggested != nullptr ? suggested : "");
  std::string path;
  if (g_mkdir_with_parents(folder.c_str(), 0700) == 0) path = claim_free_path(folder, name);
  if (path.empty()) {
    g_warning("download: cannot create %s in %s: %s", name.c_str(), folder.c_str(), g_strerror(errno));
    webkit_download_cancel(download);
    return TRUE;
  }
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  // The empty file claimed above is ours to replace.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const char* uri = webkit_download_get_destination(download);
  g_warning("download failed: %s", error != nullptr ? error->message : "unknown error");
  if (uri == nullptr) return;
  // The name claimed for a download that never wrote anything is given back.
  GCharPtr path(g_filename_from_uri(uri, nullptr, nullptr));
  GStatBuf info{};
  if (path && g_stat(path.get(), &info) == 0 && info.st_size == 0) g_unlink(path.get());
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads_to_user_folder(WebKitWebContext* web_context) {
  expect_main_thread();
  g_signal_connect(web_context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace quillo::linux_shell
