/*
 * Builds the tray icon through a table of library functions looked up at run time. The first
 * create() fills the table; the new tray then takes over the spec and icon paths, builds its menu,
 * and only then makes the indicator that shows them. show_recording() later goes through the same
 * table to switch picture and text.
 */
#include "platform/linux/tray_indicator.hpp"

#include "platform/linux/shared_library.hpp"

#include <utility>

namespace quillo::linux_shell {

// Loaded with the tray, after the page's first frame: the indicator and the menu bridge it brings
// are five libraries the window does not wait for.
struct TrayIndicator::Library {
  // decltype reads only the type from the header: its operand is never evaluated, so naming the
  // function here does not tie the program to the library at start.
  decltype(&::app_indicator_new) app_indicator_new = nullptr;
  decltype(&::app_indicator_set_title) app_indicator_set_title = nullptr;
  decltype(&::app_indicator_set_menu) app_indicator_set_menu = nullptr;
  decltype(&::app_indicator_set_status) app_indicator_set_status = nullptr;
  decltype(&::app_indicator_set_icon_full) app_indicator_set_icon_full = nullptr;
  decltype(&::app_indicator_set_label) app_indicator_set_label = nullptr;
};

namespace {

Result<TrayIndicator::Library> load_indicator_library() {
  const Result<void*> loaded = load_library("libayatana-appindicator3.so.1");
  if (!loaded) return Error{"cannot create the tray icon: " + loaded.error()};
  void* from = loaded.value();
  TrayIndicator::Library library;
  // All six lookups run before all_found() sees their results; if several names are missing, the
  // error gives the first in this order.
  const Status found = all_found({
      find_function(from, "app_indicator_new", library.app_indicator_new),
      find_function(from, "app_indicator_set_title", library.app_indicator_set_title),
      find_function(from, "app_indicator_set_menu", library.app_indicator_set_menu),
      find_function(from, "app_indicator_set_status", library.app_indicator_set_status),
      find_function(from, "app_indicator_set_icon_full", library.app_indicator_set_icon_full),
      find_function(from, "app_indicator_set_label", library.app_indicator_set_label),
  });
  if (!found) return Error{"cannot create the tray icon: " + found.error()};
  return library;
}

}  // namespace

Result<std::unique_ptr<TrayIndicator>> TrayIndicator::create(TrayIconSpec spec, const std::string& app_id,
                                                             TrayIconFiles icons) {
  // Runs once per process and keeps a failure too: a later create() returns the same error without
  // trying again. The tray holds a reference to this table, so it cannot be a local.
  static const Result<Library> library = load_indicator_library();
  if (!library) return Error{library.error()};
  std::unique_ptr<TrayIndicator> tray(new TrayIndicator(library.value(), std::move(spec), std::move(icons)));
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : tray->spec_.menu) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    // The signal keeps the target's raw address, hence one allocation per item: when targets_
    // grows, only the unique_ptrs move. The spec pointer holds because the tray is already on the
    // heap and cannot be copied.
    auto& target = tray->targets_.emplace_back(std::make_unique<ItemTarget>(ItemTarget{&tray->spec_, item.id}));
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                       const auto* chosen = static_cast<const ItemTarget*>(data);
                       chosen->spec->on_menu(chosen->id);
                     }),
                     target.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  gtk_widget_show_all(menu);

  const Library& indicator = library.value();
  tray->indicator_ = indicator.app_indicator_new(app_id.c_str(), tray->icons_.usual.c_str(),
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (tray->indicator_ == nullptr) return Error{"cannot create the tray icon"};
  indicator.app_indicator_set_title(tray->indicator_, tray->spec_.tooltip.c_str());
  indicator.app_indicator_set_menu(tray->indicator_, GTK_MENU(menu));
  // A new indicator starts passive; activating it last means title and menu are in place when it
  // appears.
  indicator.app_indicator_set_status(tray->indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

TrayIndicator::~TrayIndicator() {
  if (indicator_ != nullptr) g_object_unref(indicator_);
}

void TrayIndicator::show_recording(bool recording) {
  const std::string& text = recording ? spec_.recording_tooltip : spec_.tooltip;
  library_.app_indicator_set_icon_full(indicator_, (recording ? icons_.recording : icons_.usual).c_str(), text.c_str());
  library_.app_indicator_set_title(indicator_, text.c_str());
  // Hosts that show no title show the label next to the icon.
  const char* label = recording ? text.c_str() : "";
  // The second text is the guide by which a host reserves width for the label.
  library_.app_indicator_set_label(indicator_, label, label);
}

}  // namespace quillo::linux_shell
