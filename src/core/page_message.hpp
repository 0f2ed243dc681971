// Messages from the page's injected scripts, read before anything acts on them: a bridge call,
// whose numeric id pairs the reply with it (WebView2's web messages carry one), or a link the page
// asks the system to open.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillo {

struct BridgeCall {
  nlohmann::json id;  // a number, echoed in the reply
};

struct LinkToOpen {
  std::string url;
};

using PageMessage = std::variant<BridgeCall, LinkToOpen>;

// The URL of a link message {key, url}, or nothing when it lacks this start's call key or a URL.
std::optional<std::string> read_link_message(const nlohmann::json& message, std::string_view key);

// A message on the one channel that carries both. Nothing for a message to drop: not an object, a
// link that read_link_message() refuses, a call whose id is not a number. The page decides what
// is in a message, so nothing else of it is copied here; the bridge checks the call itself.
std::optional<PageMessage> read_page_message(const nlohmann::json& message, std::string_view key);

// The reply to a bridge call, as the injected transport expects it.
std::string reply_text(const nlohmann::json& id, std::string_view answer);

}  // namespace quillo
