// The page's private origin on Windows, `http://<private host>`: served from the asset store by
// resource interception, the only origin whose messages reach the bridge, and the only one the
// injected scripts install themselves in.
#pragma once

#include "core/shell.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quillo::windows_shell {

// Where local storage lives depends on it: never change it once shipped.
std::string private_origin(const EmbeddedContext& context);

// Whether a document address (a web message's Source) belongs to the origin.
bool from_origin(std::string_view document_url, std::string_view origin);

// The path of a request for the origin without query or fragment ("/" for the bare origin), or
// nothing for any other origin.
std::optional<std::string> request_path(std::string_view url, std::string_view origin);

// An injected script with this start's host configuration written in.
std::string with_host_config(std::string_view script, const EmbeddedContext& context, const Bridge& bridge);

}  // namespace quillo::windows_shell
