// The web context: a persistent profile named by the application identifier, the private
// scheme that serves the embedded page, and WebDriver automation when asked for.
#pragma once

#include "core/page_origin.hpp"
#include "core/shell.hpp"

#include <webkit2/webkit2.h>

#include <string>

namespace quillo::linux_shell {

// Main thread. The store must outlive the context. `why_no_sandbox` as web_sandbox.hpp answers it.
WebKitWebContext* create_web_context(const EmbeddedContext& context, const std::string& why_no_sandbox);

// Main thread. Answers WebDriver sessions with `view`.
void enable_automation(WebKitWebContext* web_context, WebKitWebView* view, const std::string& name);

}  // namespace quillo::linux_shell
