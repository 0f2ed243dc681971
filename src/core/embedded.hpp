// What the build embeds into the executable (written by tools/embed).
#pragma once

#include "core/asset_store.hpp"

#include <span>
#include <string_view>

namespace quillo::embedded {

std::span<const EmbeddedAsset> assets();

// Scripts the host injects before the page's own.
std::string_view bridge_script();
std::string_view link_script();

// The content security policy the page document is served with.
std::string_view page_policy();

}  // namespace quillo::embedded
