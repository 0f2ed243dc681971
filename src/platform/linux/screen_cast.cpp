/*
 * Two tests must both hold for a yes: the portal's name is owned on the session bus or can be
 * started on demand, and an installed portal description mentions the ScreenCast backend. A
 * failure on the way, such as a missing bus, a late reply or an unreadable folder, counts as a no
 * and is not reported.
 */
#include "platform/linux/screen_cast.hpp"

#include "platform/linux/gtk_util.hpp"

#include <gio/gio.h>

#include <string_view>

namespace quillo::linux_shell {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr std::string_view kScreenCastBackend = "org.freedesktop.impl.portal.ScreenCast";
constexpr int kBusTimeoutMs = 500;

// Takes over a floating `arguments`. Returns null on an error, a timeout or a reply of another
// type; otherwise the caller must unref the answer. It blocks for up to 500 ms, so the two queries
// together can take about a second.
GVariant* ask_bus(GDBusConnection* bus, const char* method, GVariant* arguments, const char* answer_type) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     method, arguments, G_VARIANT_TYPE(answer_type), G_DBUS_CALL_FLAGS_NONE,
                                     kBusTimeoutMs, nullptr, nullptr);
}

bool portal_running(GDBusConnection* bus) {
  GVariant* answer = ask_bus(bus, "NameHasOwner", g_variant_new("(s)", kPortal), "(b)");
  if (answer == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(answer, "(b)", &owned);
  g_variant_unref(answer);
  return owned != FALSE;
}

// Covers a portal that nobody has used yet: it has no owner on the bus but can be started by name.
bool portal_activatable(GDBusConnection* bus) {
  GVariant* answer = ask_bus(bus, "ListActivatableNames", nullptr, "(as)");
  if (answer == nullptr) return false;
  GVariantIter* names = nullptr;
  g_variant_get(answer, "(as)", &names);
  bool found = false;
  const gchar* each = nullptr;
  while (!found && g_variant_iter_next(names, "&s", &each)) found = std::string_view(each) == kPortal;
  // "&s" lends strings that belong to the answer, so the answer is released only after the search
  // is over.
  g_variant_iter_free(names);
  g_variant_unref(answer);
  return found;
}

// Searches the text of each .portal file for the interface name instead of parsing its keys. A
// missing folder is a plain no.
bool folder_has_screen_cast_backend(const char* data_dir) {
  GCharPtr folder(g_build_filename(data_dir, "xdg-desktop-portal", "portals", nullptr));
  GDir* dir = g_dir_open(folder.get(), 0, nullptr);
  if (dir == nullptr) return false;
  bool found = false;
  for (const gchar* name = g_dir_read_name(dir); !found && name != nullptr; name = g_dir_read_name(dir)) {
    GCharPtr path(g_build_filename(folder.get(), name, nullptr));
    gchar* text = nullptr;
    if (g_str_has_suffix(name, ".portal") && g_file_get_contents(path.get(), &text, nullptr, nullptr)) {
      found = std::string_view(text).find(kScreenCastBackend) != std::string_view::npos;
    }
    // Still null when the file was skipped or could not be read, which g_free accepts.
    g_free(text);
  }
  g_dir_close(dir);
  return found;
}

bool screen_cast_backend_installed() {
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
    if (folder_has_screen_cast_backend(*dir)) return true;
  }
  return folder_has_screen_cast_backend(g_get_user_data_dir());
}

}  // namespace

bool screen_cast_available() {
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  // The folders are read only when the bus test has passed.
  return (portal_running(bus.get()) || portal_activatable(bus.get())) && screen_cast_backend_installed();
}

}  // namespace quillo::linux_shell
