// The page side of the bridge on WebKitGTK: the injected scripts and the two script message
// handlers (command calls with a reply, link opening without one).
#pragma once

#include "core/bridge.hpp"
#include "core/page_origin.hpp"
#include "core/shell.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillo::linux_shell {

// Main thread. Everything passed in must outlive the content manager; `media` is what the page is
// told it may record.
WebKitUserContentManager* create_content_manager(const EmbeddedContext& context,
                                                 const Bridge& bridge,
                                                 const std::function<void(const std::string&)>& open_link,
                                                 const HostMedia& media);

}  // namespace quillo::linux_shell
