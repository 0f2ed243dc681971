/*
 * Hands the core a WASAPI loopback source behind its platform-neutral interface; the caller owns
 * the result.
 */
#include "core/system_audio.hpp"

#include "platform/windows/audio/wasapi_loopback_source.hpp"

namespace quillo {

std::unique_ptr<capture::LoopbackSource> make_system_audio_source() {
  return std::make_unique<windows_shell::WasapiLoopbackSource>();
}

}  // namespace quillo
