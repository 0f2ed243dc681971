// The tray icon on Linux: an Ayatana AppIndicator with a menu. The library answers no StatusNotifier
// Activate call, so a primary click opens the menu (whose first item shows the window) rather than
// showing the window itself.
#pragma once

#include "core/shell.hpp"
#include "platform/linux/tray_icons.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <memory>
#include <string>
#include <vector>

namespace quillo::linux_shell {

class TrayIndicator {
 public:
  // Main thread.
  static Result<std::unique_ptr<TrayIndicator>> create(TrayIconSpec spec, const std::string& app_id,
                                                       TrayIconFiles icons);
  ~TrayIndicator();
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  // Main thread. Title, label and image say whether the computer's sound is being recorded.
  void show_recording(bool recording);

  // The indicator library's functions, loaded with the first tray.
  struct Library;

 private:
  struct ItemTarget {
    const TrayIconSpec* spec;
    std::string id;
  };

  TrayIndicator(const Library& library, TrayIconSpec spec, TrayIconFiles icons)
      : library_(library), spec_(std::move(spec)), icons_(std::move(icons)) {}

  const Library& library_;
  TrayIconSpec spec_;
  TrayIconFiles icons_;
  std::vector<std::unique_ptr<ItemTarget>> targets_;
  AppIndicator* indicator_ = nullptr;
};

}  // namespace quillo::linux_shell
