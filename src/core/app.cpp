#include "core/app.hpp"

#include "core/bridge.hpp"
#include "core/commands.hpp"
#include "core/embedded.hpp"
#include "core/link_policy.hpp"
#include "core/main_thread.hpp"
#include "core/page_origin.hpp"
#include "core/shell.hpp"
#include "core/system_audio.hpp"
#include "core/tray.hpp"

#include <quillo/settings.hpp>

#include <iostream>
#include <memory>

namespace quillo {
namespace {

// Filled field by field: gcc 12 misreads the destruction of one big aggregate temporary here as a
// use of uninitialised strings (-Wmaybe-uninitialized at -O3).
std::unique_ptr<EmbeddedContext> make_context(const AppOptions& options) {
  auto context = std::make_unique<EmbeddedContext>();
  context->product_name = settings::kProductName;
  context->app_id = settings::kAppId;
  context->private_host = settings::kPrivateHost;
  context->page_icon = settings::kPageIcon;
  context->service_url = options.service_url;
  context->window.label = "main";
  context->window.title = settings::kProductName;
  context->window.width = 1100;
  context->window.height = 800;
  context->window.min_width = 800;
  context->window.min_height = 600;
  context->assets = AssetStore(embedded::assets(), embedded::page_policy());
  context->bridge_script = embedded::bridge_script();
  context->link_script = embedded::link_script();
  return context;
}

}  // namespace

int run_app(const AppOptions& options) {
  claim_main_thread();
  RecordingSign recording_sign(post_to_main);
  // Outlives the shell: a capture keeps running while the window is hidden.
  capture::CaptureService capture(make_system_audio_source, {},
                                  [recording_sign](bool recording) { recording_sign.set(recording); });
  Workers workers(2);
  Bridge bridge(make_bridge_key(), workers, post_to_main);
  add_commands(bridge, capture);

  ShellRegistrations registrations;
  registrations.open_link = [origin = private_origin(settings::kPrivateHost)](const std::string& clicked) {
    // The private origin exists only inside this window: its pages open on the public site.
    const auto url = on_public_site(clicked, origin, settings::kPublicSiteUrl);
    if (!url || !may_open_externally(*url)) return;
    // The click was already cancelled in the page; the log is the only trace of a failure.
    if (const Status opened = open_with_system(*url); !opened) {
      std::cerr << "Quillo: cannot open a link: " << opened.error() << '\n';
    }
  };
  registrations.setup = [&recording_sign](Shell& shell) {
    Status made = setup_tray(shell, std::string(settings::kProductName));
    if (made) recording_sign.attach(shell);
    return made;
  };
  registrations.on_close_requested = [](Window& window) { (void)window.hide(); };
  // A command still running answers through the bridge and the web view: join the workers while
  // both exist, so that every reply is run or freed on the main thread.
  registrations.before_teardown = [&workers] { workers.join(); };
  registrations.bridge = &bridge;
  registrations.context = make_context(options);
  registrations.automation = options.automation;

  const Result<int> ran = run_shell(std::move(registrations));
  recording_sign.detach();
  // Backends that do not call before_teardown: the bridge must still outlive every command.
  workers.join();
  if (!ran) {
    std::cerr << "error while running Quillo: " << ran.error() << '\n';
    return 1;
  }
  return ran.value();
}

}  // namespace quillo
