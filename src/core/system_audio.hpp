// The loopback source of the platform the host was built for (implemented by the backend).
#pragma once

#include "core/capture/loopback_source.hpp"

#include <memory>

namespace quillo {

// Any thread: the source is opened later, on its capture thread.
std::unique_ptr<capture::LoopbackSource> make_system_audio_source();

}  // namespace quillo
