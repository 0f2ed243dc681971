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
  Status found = Done{};
#define QUILLO_PULSE_FIND(from, name) \
  if (found) found = find_function(from, #name, library.name);
#define QUILLO_PULSE_FIND_CLIENT(name) QUILLO_PULSE_FIND(client.value(), name)
#define QUILLO_PULSE_FIND_GLIB(name) QUILLO_PULSE_FIND(glib_loop.value(), name)
  QUILLO_PULSE_FUNCTIONS(QUILLO_PULSE_FIND_CLIENT)
  QUILLO_PULSE_GLIB_FUNCTIONS(QUILLO_PULSE_FIND_GLIB)
#undef QUILLO_PULSE_FIND_GLIB
#undef QUILLO_PULSE_FIND_CLIENT
#undef QUILLO_PULSE_FIND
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
