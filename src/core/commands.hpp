// The three native commands the page may call.
#pragma once

#include "core/bridge.hpp"

namespace quillo {

void add_commands(Bridge& bridge);

}  // namespace quillo
