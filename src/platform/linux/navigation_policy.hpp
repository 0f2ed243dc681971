// Navigations to addresses the web view cannot show itself (mail, telephone) go to the system's
// handler, as a browser does, instead of replacing the page with an error; the rule is the core's.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillo::linux_shell {

// Main thread. `open_link` must outlive the view.
void hand_foreign_schemes_to_system(WebKitWebView* view,
                                    const std::function<void(const std::string&)>& open_link);

}  // namespace quillo::linux_shell
