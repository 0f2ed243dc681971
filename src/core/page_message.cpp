/*
 * Sorts a page message into a link or a bridge call by its channel, checking the presence and type
 * of each field before using it, so a malformed message gives nothing instead of an exception.
 */
#include "core/page_message.hpp"

#include <utility>

namespace quillo {
namespace {

// The view points into `message` and is valid only as long as that string is.
std::string_view string_field(const nlohmann::json& message, const char* name) {
  const auto field = message.find(name);
  return field != message.end() && field->is_string() ? std::string_view(field->get_ref<const std::string&>())
                                                      : std::string_view();
}

}  // namespace

std::optional<std::string> read_link_message(const nlohmann::json& message, std::string_view key) {
  // The empty key is refused first: a message without a key reads as empty too and would otherwise
  // match.
  if (!message.is_object() || key.empty() || string_field(message, "key") != key) return std::nullopt;
  const std::string_view url = string_field(message, "url");
  if (url.empty()) return std::nullopt;
  return std::string(url);
}

std::optional<PageMessage> read_page_message(const nlohmann::json& message, std::string_view key) {
  if (!message.is_object()) return std::nullopt;
  // A refused link ends here, even if it also carries a numeric id.
  if (string_field(message, "channel") == "quilloLink") {
    auto url = read_link_message(message, key);
    if (!url) return std::nullopt;
    return LinkToOpen{std::move(*url)};
  }
  const auto id = message.find("id");
  if (id == message.end() || !id->is_number()) return std::nullopt;
  return BridgeCall{*id};
}

std::string reply_text(const nlohmann::json& id, std::string_view answer) {
  return nlohmann::json{{"reply", id}, {"answer", answer}}.dump();
}

}  // namespace quillo
