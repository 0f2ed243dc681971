#include "platform/linux/audio/system_sound_device.hpp"

#include "platform/linux/audio/pulse_library.hpp"

#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>

#include <glib.h>

#include <chrono>

namespace quillo::linux_shell {
namespace {

constexpr const char* kSourceName = "quillo_system_sound";
constexpr auto kUnloadWait = std::chrono::seconds(1);

// Names that cannot be written into module arguments are left alone.
bool plain_name(const std::string& name) {
  return !name.empty() && name.find_first_of(" \t\n\"'\\") == std::string::npos;
}

}  // namespace

SystemSoundDevice::SystemSoundDevice() {
  // Without the library there is no sound server to offer a device of.
  const Result<const PulseLibrary*> library = pulse_library();
  if (!library) return;
  pulse_ = library.value();
  mainloop_ = pulse_->pa_glib_mainloop_new(nullptr);
  if (mainloop_ == nullptr) return;
  context_ = pulse_->pa_context_new(pulse_->pa_glib_mainloop_get_api(mainloop_), "Quillo");
  if (context_ == nullptr) return;
  pulse_->pa_context_set_state_callback(context_, on_state, this);
  // The app must not start a sound server of its own.
  if (pulse_->pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    pulse_->pa_context_unref(context_);
    context_ = nullptr;
  }
}

SystemSoundDevice::~SystemSoundDevice() {
  if (context_ != nullptr) {
    if (pulse_->pa_context_get_state(context_) == PA_CONTEXT_READY && module_ != PA_INVALID_INDEX) {
      pa_operation* operation = pulse_->pa_context_unload_module(context_, module_, nullptr, nullptr);
      const auto deadline = std::chrono::steady_clock::now() + kUnloadWait;
      while (operation != nullptr && pulse_->pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
             std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
      }
      forget(operation);
    }
    pulse_->pa_context_set_state_callback(context_, nullptr, nullptr);
    pulse_->pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pulse_->pa_context_disconnect(context_);
    pulse_->pa_context_unref(context_);
  }
  if (mainloop_ != nullptr) pulse_->pa_glib_mainloop_free(mainloop_);
}

void SystemSoundDevice::forget(pa_operation* operation) const {
  if (operation != nullptr) pulse_->pa_operation_unref(operation);
}

void SystemSoundDevice::on_state(pa_context*, void* self) { static_cast<SystemSoundDevice*>(self)->state_changed(); }

void SystemSoundDevice::state_changed() {
  if (pulse_->pa_context_get_state(context_) != PA_CONTEXT_READY) return;
  pulse_->pa_context_set_subscribe_callback(context_, on_event, this);
  forget(pulse_->pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
  // The server answers in order: a leftover is unloaded before ours is loaded.
  forget(pulse_->pa_context_get_source_info_by_name(context_, kSourceName, on_stale_source, this));
  ask_for_server();
}

void SystemSoundDevice::ask_for_server() { forget(pulse_->pa_context_get_server_info(context_, on_server, this)); }

// A source of ours that an app which did not end cleanly left behind: the page must find one
// device under the label, not two.
void SystemSoundDevice::on_stale_source(pa_context*, const pa_source_info* info, int eol, void* self) {
  if (eol == 0 && info != nullptr && info->owner_module != PA_INVALID_INDEX) {
    static_cast<SystemSoundDevice*>(self)->unload_module(info->owner_module);
  }
}

void SystemSoundDevice::on_event(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* self) {
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
    static_cast<SystemSoundDevice*>(self)->ask_for_server();
  }
}

void SystemSoundDevice::on_server(pa_context*, const pa_server_info* info, void* self) {
  if (info == nullptr) return;
  static_cast<SystemSoundDevice*>(self)->follow_default_output(
      info->default_sink_name != nullptr ? info->default_sink_name : "",
      info->default_source_name != nullptr ? info->default_source_name : "");
}

void SystemSoundDevice::follow_default_output(const std::string& sink, const std::string& default_source) {
  // A sound server may make a new source the default; the user's microphone stays the default.
  if (default_source.rfind(kSourceName, 0) == 0) {
    if (!user_source_.empty()) {
      forget(pulse_->pa_context_set_default_source(context_, user_source_.c_str(), nullptr, nullptr));
    }
  } else {
    user_source_ = default_source;
  }
  if (loading_) {
    recheck_ = true;
    return;
  }
  const std::string master = sink + ".monitor";
  if (master == master_ && module_ != PA_INVALID_INDEX) return;
  unload_current();
  if (!plain_name(sink)) return;
  master_ = master;
  loading_ = true;
  // Single quotes for the module arguments, double quotes for the property list inside them.
  const std::string arguments = "master=" + master + " source_name=" + kSourceName +
                                " source_properties='device.description=\"" + kLabel + "\"'";
  forget(pulse_->pa_context_load_module(context_, "module-remap-source", arguments.c_str(), on_loaded, this));
}

void SystemSoundDevice::on_loaded(pa_context*, std::uint32_t index, void* self) {
  auto* device = static_cast<SystemSoundDevice*>(self);
  device->loading_ = false;
  device->module_ = index;
  // The default output changed while the device was being made.
  if (device->recheck_) {
    device->recheck_ = false;
    device->ask_for_server();
  }
}

void SystemSoundDevice::unload_module(std::uint32_t index) {
  forget(pulse_->pa_context_unload_module(context_, index, nullptr, nullptr));
}

void SystemSoundDevice::unload_current() {
  if (module_ != PA_INVALID_INDEX) unload_module(module_);
  module_ = PA_INVALID_INDEX;
  master_.clear();
}

}  // namespace quillo::linux_shell
