// Serves the embedded asset store on the private scheme.
#pragma once

#include "core/asset_store.hpp"

#include <webkit2/webkit2.h>

#include <string>

namespace quillo::linux_shell {

// Main thread. `store` must outlive the context.
void register_asset_scheme(WebKitWebContext* web_context, const char* scheme,
                           const std::string& host, const AssetStore& store);

}  // namespace quillo::linux_shell
