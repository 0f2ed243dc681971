// The sound server's client library, loaded by the first capture or system-sound device instead of
// at start: with the sound-file codecs it brings, it is twelve libraries the window never waits for.
#pragma once

#include "core/result.hpp"

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

// Every function of the library this program calls.
#define QUILLO_PULSE_FUNCTIONS(X)                                                                     \
  X(pa_context_connect) X(pa_context_disconnect) X(pa_context_errno) X(pa_context_get_server_info)    \
  X(pa_context_get_sink_info_by_name) X(pa_context_get_source_info_by_name) X(pa_context_get_state)   \
  X(pa_context_load_module) X(pa_context_new) X(pa_context_set_default_source)                         \
  X(pa_context_set_state_callback) X(pa_context_set_subscribe_callback) X(pa_context_subscribe)        \
  X(pa_context_unload_module) X(pa_context_unref) X(pa_mainloop_dispatch) X(pa_mainloop_free)          \
  X(pa_mainloop_get_api) X(pa_mainloop_iterate) X(pa_mainloop_new) X(pa_mainloop_poll)                 \
  X(pa_mainloop_prepare) X(pa_operation_get_state) X(pa_operation_unref) X(pa_stream_connect_record)   \
  X(pa_stream_disconnect) X(pa_stream_drop) X(pa_stream_get_state) X(pa_stream_new) X(pa_stream_peek) \
  X(pa_stream_unref) X(pa_strerror) X(pa_usec_to_bytes)
// The same for its GLib main loop, a library of its own.
#define QUILLO_PULSE_GLIB_FUNCTIONS(X) X(pa_glib_mainloop_free) X(pa_glib_mainloop_get_api) X(pa_glib_mainloop_new)

namespace quillo::linux_shell {

struct PulseLibrary {
#define QUILLO_PULSE_POINTER(name) decltype(&::name) name = nullptr;
  QUILLO_PULSE_FUNCTIONS(QUILLO_PULSE_POINTER)
  QUILLO_PULSE_GLIB_FUNCTIONS(QUILLO_PULSE_POINTER)
#undef QUILLO_PULSE_POINTER
};

// Any thread. Loads both libraries at the first call, whose answer every later call shares; the
// error says what could not be loaded.
Result<const PulseLibrary*> pulse_library();

}  // namespace quillo::linux_shell
