#include "platform/linux/linux_shell.hpp"

#include "core/main_thread.hpp"
#include "core/page_origin.hpp"
#include "platform/linux/downloads.hpp"
#include "platform/linux/media_permissions.hpp"
#include "platform/linux/navigation_policy.hpp"
#include "platform/linux/screen_cast.hpp"
#include "platform/linux/script_bridge.hpp"
#include "platform/linux/start_images.hpp"
#include "platform/linux/tray_indicator.hpp"
#include "platform/linux/web_context.hpp"
#include "platform/linux/web_sandbox.hpp"

#include <gio/gio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <memory>

namespace quillo {
namespace linux_shell {
namespace {

// Nice for work nobody waits on: the icons may come a little later, the page must not.
constexpr int kBackgroundNice = 10;

}  // namespace

Window* LinuxShell::find_window(std::string_view label) {
  expect_main_thread();
  if (main_window_ && main_window_->label() == label) return main_window_.get();
  return nullptr;
}

Status LinuxShell::add_tray_icon(TrayIconSpec spec) {
  expect_main_thread();
  pending_tray_ = std::move(spec);
  return Done{};
}

LinuxShell::~LinuxShell() {
  // Its result is posted to a loop that no longer turns; only the thread itself is waited for.
  if (images_worker_.joinable()) images_worker_.join();
}

void LinuxShell::finish_start() {
  expect_main_thread();
  // Quit before the page finished loading: the loop may still turn during teardown.
  if (gtk_main_level() == 0) return;
  system_sound_.emplace();
  const bool with_tray = pending_tray_.has_value();
  images_worker_ = std::thread([this, with_tray] {
    // The page's first frame is drawn about now, and on a small machine it needs every core.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
    auto images = std::make_shared<Result<StartImages>>(make_start_images(context_, with_tray));
    post_to_main([this, images] {
      if (gtk_main_level() == 0 || !main_window_) return;
      main_window_->after_next_frame([this, images] { use_start_images(std::move(*images)); });
    });
  });
}

void LinuxShell::use_start_images(Result<StartImages> images) {
  expect_main_thread();
  if (images) main_window_->set_icons(images.value().window_icons);
  if (!pending_tray_) return;
  const Status built = images ? build_tray(std::move(images).value()) : Status{Error{images.error()}};
  if (!built) {
    failure_ = built.error();
    exit(1);
  }
}

Status LinuxShell::build_tray(StartImages images) {
  auto tray = TrayIndicator::create(std::move(*pending_tray_), context_.app_id, std::move(*images.tray));
  pending_tray_.reset();
  if (!tray) return Error{tray.error()};
  tray_ = std::move(tray).value();
  // A capture may have started before the tray existed.
  if (recording_) tray_->show_recording(true);
  return Done{};
}

void LinuxShell::show_recording(bool recording) {
  expect_main_thread();
  recording_ = recording;
  if (tray_) tray_->show_recording(recording);
}

void LinuxShell::exit(int code) {
  expect_main_thread();
  exit_code_ = code;
  if (gtk_main_level() > 0) {
    gtk_main_quit();
  } else {
    std::exit(code);
  }
}

}  // namespace linux_shell

Result<int> run_shell(ShellRegistrations registrations) {
  const EmbeddedContext& context = *registrations.context;
  // Each waits on another process (bubblewrap, the session bus): asked while GTK starts.
  auto why_no_sandbox = std::async(std::launch::async, linux_shell::why_no_sandbox);
  auto screen_cast = std::async(std::launch::async, linux_shell::screen_cast_available);
  // The program name becomes the window's WM_CLASS (and its Wayland app id): naming it after the
  // desktop entry lets shells group the window with its launcher and show its icon.
  g_set_prgname(context.app_id.c_str());
  g_set_application_name(context.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
  gdk_set_program_class(context.app_id.c_str());

  linux_shell::LinuxShell shell(context);
  const HostMedia media{linux_shell::SystemSoundDevice::kLabel, screen_cast.get()};
  WebKitUserContentManager* content =
      linux_shell::create_content_manager(context, *registrations.bridge, registrations.open_link, media);
  WebKitWebContext* web_context = linux_shell::create_web_context(context, why_no_sandbox.get());
  linux_shell::save_downloads_to_user_folder(web_context);
  auto window = std::make_unique<linux_shell::MainWindow>(
      context.window, web_context, content, registrations.automation,
      registrations.on_close_requested);
  linux_shell::hand_foreign_schemes_to_system(window->view(), registrations.open_link);
  const std::string origin = private_origin(context.private_host);
  linux_shell::ask_user_for_media(window->view(), window->gtk_window(), origin);
  if (registrations.automation) {
    linux_shell::enable_automation(web_context, window->view(), context.product_name);
  }
  window->load(entry_url(origin));
  window->when_first_loaded([&shell] { shell.finish_start(); });
  shell.set_main_window(std::move(window));

  if (const Status setup = registrations.setup(shell); !setup) return Error{setup.error()};
  gtk_main();
  if (shell.failure()) return Error{*shell.failure()};
  return shell.exit_code();
}

void post_to_main(std::function<void()> task) {
  auto* kept = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      kept, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

Status open_with_system(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return Done{};
  std::string message = error != nullptr ? error->message : "cannot open " + url;
  g_clear_error(&error);
  return Error{message};
}

}  // namespace quillo
