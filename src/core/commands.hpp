// The three native commands the page may call.
#pragma once

#include "core/bridge.hpp"
#include "core/capture/capture_service.hpp"

namespace quillo {

void add_commands(Bridge& bridge, capture::CaptureService& capture);

}  // namespace quillo
