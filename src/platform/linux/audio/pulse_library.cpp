#include "platform/linux/audio/pulse_library.hpp"

#include "platform/linux/shared_library.hpp"

namespace quillo::linux_shell {
namespace {

Result<PulseLibrary> load() {
  const Result<void*> client = load_library("libpulse.so.0");
  if (!client) return Error{"Cannot load PulseAudio: " + client.error()};
  const Result<void*> glib_loop = load_library("libpulse-mainloop-glib.so.0");
  if (!glib_loop) return Error{"Cannot load PulseAudio: " + glib_loop.error()};
  PulseLibrary library;
#define QUILLO_PULSE_FIND_CLIENT(name) find_function(client.value(), #name, library.name),
#define QUILLO_PULSE_FIND_GLIB(name) find_function(glib_loop.value(), #name, library.name),
  const Status found =
      all_found({QUILLO_PULSE_FUNCTIONS(QUILLO_PULSE_FIND_CLIENT) QUILLO_PULSE_GLIB_FUNCTIONS(QUILLO_PULSE_FIND_GLIB)});
#undef QUILLO_PULSE_FIND_GLIB
#undef QUILLO_PULSE_FIND_CLIENT
  if (!found) return Error{"Cannot use PulseAudio: " + found.error()};
  return library;
}

}  // namespace

Result<const PulseLibrary*> pulse_library() {
  static const Result<PulseLibrary> loaded = load();
  if (!loaded) return Error{loaded.error()};
  return &loaded.value();
}

}  // namespace quillo::linux_shell
