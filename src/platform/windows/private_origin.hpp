// The page's private origin on Windows, `http://<private host>`: served from the asset store by
// resource interception, the only origin whose messages reach the bridge, and the only one the
// injected scripts install themselves in.
#pragma once

#include "core/page_origin.hpp"
#include "core/shell.hpp"

#include <string>

namespace quillo::windows_shell {

std::string private_origin(const EmbeddedContext& context);

}  // namespace quillo::windows_shell
