#include "core/app.hpp"

#include "core/bridge.hpp"
#include "core/commands.hpp"
#include "core/embedded.hpp"
#include "core/link_policy.hpp"
#include "core/shell.hpp"
#include "core/system_audio.hpp"
#include "core/tray.hpp"

#include <quillo/settings.hpp>

#include <iostream>
#include <memory>

namespace quillo {
namespace {

std::unique_ptr<EmbeddedContext> make_context(const AppOptions& options) {
  return std::make_unique<EmbeddedContext>(EmbeddedContext{
      .product_name = std::string(settings::kProductName),
      .app_id = std::string(settings::kAppId),
      .private_host = std::string(settings::kPrivateHost),
      .page_icon = std::string(settings::kPageIcon),
      .service_url = options.service_url,
      .window = {.label = "main",
                 .title = std::string(settings::kProductName),
                 .width = 1100,
                 .height = 800,
                 .min_width = 800,
                 .min_height = 600},
      .assets = AssetStore(embedded::assets()),
      .bridge_script = embedded::bridge_script(),
      .link_script = embedded::link_script(),
  });
}

}  // namespace

int run_app(const AppOptions& options) {
  // Outlives the shell: a capture keeps running while the window is hidden.
  capture::CaptureService capture(make_system_audio_source);
  Workers workers(2);
  Bridge bridge(make_bridge_key(), workers, post_to_main);
  add_commands(bridge, capture);

  ShellRegistrations registrations;
  registrations.open_link = [](const std::string& url) {
    if (!may_open_externally(url)) return;
    // The click was already cancelled in the page; the log is the only trace of a failure.
    if (const Status opened = open_with_system(url); !opened) {
      std::cerr << "Quillo: cannot open a link: " << opened.error() << '\n';
    }
  };
  registrations.setup = [](Shell& shell) {
    return setup_tray(shell, std::string(settings::kProductName));
  };
  registrations.on_close_requested = [](Window& window) { (void)window.hide(); };
  registrations.bridge = &bridge;
  registrations.context = make_context(options);
  registrations.automation = options.automation;

  const Result<int> ran = run_shell(std::move(registrations));
  // A command still running uses the bridge: let it finish before the bridge goes.
  workers.join();
  if (!ran) {
    std::cerr << "error while running Quillo: " << ran.error() << '\n';
    return 1;
  }
  return ran.value();
}

}  // namespace quillo
