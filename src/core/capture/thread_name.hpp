// Names the calling thread so it can be told apart in debuggers and process listings.
#pragma once

#include <string_view>

namespace quillo::capture {

// Best effort: does nothing where the platform offers no portable way.
void name_current_thread(std::string_view name);

}  // namespace quillo::capture
