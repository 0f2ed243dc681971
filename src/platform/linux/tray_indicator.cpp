/*
 * Builds a menu from the spec, hangs it on an indicator, and later switches icon, title and label
 * together as recording starts and stops. Menu items call back into the spec stored in the object,
 * so that object has to stay alive while the menu can be used.
 */
#include "platform/linux/tray_indicator.hpp"

#include <utility>

namespace quillo::linux_shell {

Result<std::unique_ptr<TrayIndicator>> TrayIndicator::create(TrayIconSpec spec, const std::string& app_id,
                                                             TrayIconFiles icons) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<TrayIndicator> tray(new TrayIndicator(std::move(spec), std::move(icons)));
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : tray->spec_.menu) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    // Each target has its own heap allocation, so the pointer given to the signal stays valid when
    // the vector grows. The spec it points to lies inside the heap-allocated tray and does not
    // move when the unique_ptr is returned.
    auto& target = tray->targets_.emplace_back(std::make_unique<ItemTarget>(ItemTarget{&tray->spec_, item.id}));
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                       const auto* chosen = static_cast<const ItemTarget*>(data);
                       chosen->spec->on_menu(chosen->id);
                     }),
                     target.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  gtk_widget_show_all(menu);

  tray->indicator_ = app_indicator_new(app_id.c_str(), tray->icons_.usual.c_str(),
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  // Leaving here destroys the half-built tray, which is why the destructor checks for null.
  if (tray->indicator_ == nullptr) return Error{"cannot create the tray icon"};
  app_indicator_set_title(tray->indicator_, tray->spec_.tooltip.c_str());
  app_indicator_set_menu(tray->indicator_, GTK_MENU(menu));
  app_indicator_set_status(tray->indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

TrayIndicator::~TrayIndicator() {
  if (indicator_ != nullptr) g_object_unref(indicator_);
}

void TrayIndicator::show_recording(bool recording) {
  const std::string& text = recording ? spec_.recording_tooltip : spec_.tooltip;
  app_indicator_set_icon_full(indicator_, (recording ? icons_.recording : icons_.usual).c_str(), text.c_str());
  app_indicator_set_title(indicator_, text.c_str());
  // Hosts that show no title show the label next to the icon.
  const char* label = recording ? text.c_str() : "";
  // An empty label removes the text again when recording stops. The second argument is the guide,
  // from which a host can judge the width to reserve.
  app_indicator_set_label(indicator_, label, label);
}

}  // namespace quillo::linux_shell
