/*
 * Makes the core's system audio source a PulseLoopbackSource, owned by the caller.
 */
#include "core/system_audio.hpp"

#include "platform/linux/audio/pulse_loopback_source.hpp"

namespace quillo {

std::unique_ptr<capture::LoopbackSource> make_system_audio_source() {
  return std::make_unique<linux_shell::PulseLoopbackSource>();
}

}  // namespace quillo
