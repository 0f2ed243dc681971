#include "platform/linux/tray_indicator.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <utility>

namespace quillo::linux_shell {
namespace {

struct ItemTarget {
  const TrayIconSpec* spec;
  std::string id;
};

void on_activate(GtkMenuItem*, gpointer data) {
  const auto* target = static_cast<const ItemTarget*>(data);
  target->spec->on_menu(target->id);
}

}  // namespace

Status create_tray_indicator(TrayIconSpec spec, const std::string& app_id, const std::string& icon_path) {
  // The icon and its menu live until the process ends; they are never rebuilt.
  auto* kept = new TrayIconSpec(std::move(spec));
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : kept->menu) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    auto* target = new ItemTarget{kept, item.id};
    g_signal_connect(widget, "activate", G_CALLBACK(on_activate), target);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  gtk_widget_show_all(menu);

  AppIndicator* indicator =
      app_indicator_new(app_id.c_str(), icon_path.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator == nullptr) return Error{"cannot create the tray icon"};
  app_indicator_set_title(indicator, kept->tooltip.c_str());
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return Done{};
}

}  // namespace quillo::linux_shell
