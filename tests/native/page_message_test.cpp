/*
 * Checks how JSON messages from the page are sorted into bridge calls, links to open and messages
 * to drop, and how a reply is written back. read_as runs read_page_message and turns the result
 * into a short text, so each table row can state its outcome as a string. Links depend on a key
 * shared with the host; calls depend on the type of their id.
 */
#include "core/page_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillo {
namespace {

using nlohmann::json;

constexpr std::string_view kKey = "k3y";

// What a message reads as: "call <id>", "link <url>" or "drop".
std::string read_as(const json& message, std::string_view key = kKey) {
  const auto read = read_page_message(message, key);
  if (!read) return "drop";
  // Tested first, so that std::get below meets the only other kind of message. dump() writes the
  // id as JSON, so a number 7 gives "7" without quotes.
  if (const auto* link = std::get_if<LinkToOpen>(&*read)) return "link " + link->url;
  return "call " + std::get<BridgeCall>(*read).id.dump();
}

// Fractions count as numbers, and a call is recognised without a key or command, as the 2.5 row
// shows. A string "7" is not converted. Messages that are not objects are dropped before any field
// matters.
TEST(PageMessage, OnlyANumericIdMakesABridgeCall) {
  const struct {
    json message;
    std::string read;
  } cases[] = {
      {{{"id", 7}, {"key", "k3y"}, {"command", "get_platform"}}, "call 7"},
      {{{"id", 2.5}}, "call 2.5"},
      {{{"id", "7"}}, "drop"},
      {{{"id", nullptr}}, "drop"},
      {{{"id", true}}, "drop"},
      {{{"id", json::array({1})}}, "drop"},
      {{{"id", {{"toString", "x"}}}}, "drop"},
      {{{"command", "get_platform"}}, "drop"},
      {json::array({7}), "drop"},
      {json(7), "drop"},
      {json("id"), "drop"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_as(c.message), c.read) << c.message.dump();
}

// Copying or printing such an id recursed once per level and overflowed the stack.
TEST(PageMessage, ADeeplyNestedIdIsDroppedWithoutTouchingIt) {
  constexpr int kDepth = 100000;
  const std::string text = R"({"id":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a failed parse gives a discarded value, not an object. This makes sure
  // the nested id really was built and the drop is not due to bad input.
  ASSERT_TRUE(message.is_object());
  EXPECT_EQ(read_as(message), "drop");
}

// A valid link that also has an id stays a link, as the second row shows. The key must be an equal
// string: a missing key, or an array holding the right one, is dropped. So is a missing, empty or
// non-string url.
TEST(PageMessage, LinksNeedThisStartsKeyAndAUrl) {
  const struct {
    json message;
    std::string_view key;
    std::string read;
  } cases[] = {
      {{{"channel", "quilloLink"}, {"key", "k3y"}, {"url", "mailto:a@example.com"}}, kKey, "link mailto:a@example.com"},
      {{{"channel", "quilloLink"}, {"key", "k3y"}, {"url", "mailto:a@example.com"}, {"id", 1}}, kKey,
       "link mailto:a@example.com"},
      {{{"channel", "quilloLink"}, {"key", "other"}, {"url", "https://example.com"}}, kKey, "drop"},
      {{{"channel", "quilloLink"}, {"url", "https://example.com"}}, kKey, "drop"},
      {{{"channel", "quilloLink"}, {"key", json::array({"k3y"})}, {"url", "https://example.com"}}, kKey, "drop"},
      {{{"channel", "quilloLink"}, {"key", "k3y"}}, kKey, "drop"},
      {{{"channel", "quilloLink"}, {"key", "k3y"}, {"url", ""}}, kKey, "drop"},
      {{{"channel", "quilloLink"}, {"key", "k3y"}, {"url", json::object()}}, kKey, "drop"},
      // A host without a key never takes a link, even from a message with an empty one.
      {{{"channel", "quilloLink"}, {"key", ""}, {"url", "https://example.com"}}, "", "drop"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_as(c.message, c.key), c.read) << c.message.dump();
}

// The WebKit handler has a channel of its own, so its messages carry no channel field.
TEST(PageMessage, ALinkMessageWithoutAChannelIsReadTheSame) {
  EXPECT_EQ(read_link_message({{"key", "k3y"}, {"url", "tel:77000000000"}}, kKey), "tel:77000000000");
  // A prefix of the key is not enough.
  EXPECT_EQ(read_link_message({{"key", "k3"}, {"url", "tel:77000000000"}}, kKey), std::nullopt);
  EXPECT_EQ(read_link_message(json::array({"k3y", "tel:77000000000"}), kKey), std::nullopt);
}

TEST(PageMessage, TheReplyCarriesTheCallsIdAndTheAnswerAsText) {
  // The answer goes in as a string holding JSON, not as a nested object, so its reader parses it
  // separately. The id keeps its JSON type: 41 comes back as a number.
  const json reply = json::parse(reply_text(json(41), R"({"ok":"windows"})"));
  EXPECT_EQ(reply, (json{{"reply", 41}, {"answer", R"({"ok":"windows"})"}}));
}

}  // namespace
}  // namespace quillo
