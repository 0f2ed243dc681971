/*
 * Takes a raw message from the page through parsing, a key check, command lookup and argument
 * checks, and gives the reply one JSON text for whichever step ends the call. A command runs at
 * once on the calling thread or on a worker, whose answer is posted back to the main thread.
 * Queued tasks point at the bridge and at the command, so both must stay in place until the
 * workers are done.
 */
#include "core/bridge.hpp"

#include "core/main_thread.hpp"

#include <memory>
#include <random>
#include <utility>

namespace quillo {
namespace {

using nlohmann::json;

std::string error_answer(const std::string& message) { return json{{"error", message}}.dump(); }

std::string answer_of(const Result<json>& result) {
  return result ? json{{"ok", result.value()}}.dump() : error_answer(result.error());
}

// Messages come from page script: anything may be in them.
Result<json> decode_arguments(const Command& command, json& call) {
  const auto args = call.find("args");
  if (args == call.end() || args->is_null()) {
    if (command.string_arguments.empty()) return json::object();
    return Error{command.name + ": missing string argument `" + command.string_arguments.front() + "`"};
  }
  if (!args->is_object()) return Error{command.name + ": arguments must be an object"};
  // Only the listed names are checked; other members reach the command as the page sent them.
  for (const std::string& name : command.string_arguments) {
    const auto value = args->find(name);
    if (value == args->end() || !value->is_string()) {
      return Error{command.name + ": missing string argument `" + name + "`"};
    }
  }
  // Moved, not copied: a copy recurses once per level of nesting, and the page decides how deep
  // that goes.
  return std::move(*args);
}

}  // namespace

Bridge::Bridge(std::string key, Workers& workers, PostToMain post_to_main)
    : key_(std::move(key)), workers_(workers), post_to_main_(std::move(post_to_main)) {}

// Add every command before the first dispatch: growing the vector moves its elements, and a queued
// task would be left with a dangling pointer.
void Bridge::add(Command command) { commands_.push_back(std::move(command)); }

const Command* Bridge::find(std::string_view name) const {
  for (const Command& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void Bridge::dispatch(std::string_view message, Reply reply) const {
  expect_main_thread();
  // With exceptions off, malformed text becomes a discarded value, which the is_object() test
  // turns away.
  json call = json::parse(message, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (!call.is_object()) return reply(error_answer("bridge: the call is not a JSON object"));
  const auto key = call.find("key");
  // Comes before the command lookup, so a caller without the key gets the same refusal whether or
  // not the command exists.
  if (key == call.end() || !key->is_string() || key->get_ref<const std::string&>() != key_) {
    return reply(error_answer("bridge: the call was refused"));
  }
  const auto name = call.find("command");
  if (name == call.end() || !name->is_string()) return reply(error_answer("bridge: no command named"));
  const Command* command = find(name->get_ref<const std::string&>());
  if (command == nullptr) {
    return reply(error_answer("bridge: unknown command `" + name->get<std::string>() + "`"));
  }
  auto args = decode_arguments(*command, call);
  if (!args) return reply(error_answer(args.error()));

  if (command->runs_on == RunsOn::MainThread) return reply(answer_of(command->run(args.value())));
  // The reply is shared so that it is still here to answer when the workers refuse the task.
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  const bool queued = workers_.post([this, command, args = std::move(args).value(), shared_reply]() mutable {
    std::string answer = answer_of(command->run(args));
    post_to_main_([shared_reply, answer = std::move(answer)] {
      expect_main_thread();
      (*shared_reply)(answer);
    });
  });
  // A refused task never runs, so this is then the call's only reply, given here on the main
  // thread.
  if (!queued) (*shared_reply)(error_answer(command->name + ": too many calls are waiting"));
}

std::string make_bridge_key() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(32, '0');
  // Keeps the low four bits of each draw: 32 digits carry 128 bits, and a draw ending in binary
  // 1011 picks index 11, 'b'.
  for (char& c : key) c = kHex[device() & 15];
  return key;
}

}  // namespace quillo
