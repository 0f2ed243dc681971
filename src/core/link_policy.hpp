// Which URLs clicked in the page may leave the window for the system's default handler.
#pragma once

#include <string_view>

namespace quillo {

bool may_open_externally(std::string_view url);

}  // namespace quillo
