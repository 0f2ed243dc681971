// What the computer plays, offered to the page as an input device. WebKit lists no PulseAudio
// monitor sources, but it lists a remap source of one: so while the app runs, a remap source of the
// default output's monitor stands under a fixed label, follows the default output when it changes,
// and is removed when the app ends (a leftover from a crash is replaced at the next start).
#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/glib-mainloop.h>

#include <cstdint>
#include <string>

namespace quillo::linux_shell {

struct PulseLibrary;

class SystemSoundDevice {
 public:
  // The device label the page looks for.
  static constexpr const char* kLabel = "Quillo system sound";

  // Main thread: works on the GLib main loop. Does nothing when no sound server answers, or when
  // its client library cannot be loaded.
  SystemSoundDevice();
  // Main thread: removes the device, waiting briefly for the server.
  ~SystemSoundDevice();
  SystemSoundDevice(const SystemSoundDevice&) = delete;
  SystemSoundDevice& operator=(const SystemSoundDevice&) = delete;

 private:
  static void on_state(pa_context* context, void* self);
  static void on_event(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);
  static void on_server(pa_context* context, const pa_server_info* info, void* self);
  static void on_loaded(pa_context* context, std::uint32_t index, void* self);
  static void on_stale_source(pa_context* context, const pa_source_info* info, int eol, void* self);

  void state_changed();
  void ask_for_server();
  void follow_default_output(const std::string& sink, const std::string& default_source);
  void unload_module(std::uint32_t index);
  void unload_current();
  void forget(pa_operation* operation) const;

  const PulseLibrary* pulse_ = nullptr;  // null where the library cannot be loaded; then so is all below
  pa_glib_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  std::string master_;
  std::string user_source_;
  std::uint32_t module_ = PA_INVALID_INDEX;
  bool loading_ = false;
  bool recheck_ = false;
};

}  // namespace quillo::linux_shell
