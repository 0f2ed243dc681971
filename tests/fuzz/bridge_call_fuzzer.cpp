// Arbitrary messages through the bridge, with a real worker pool and a post-to-main that runs the
// task at once: every call is answered exactly once with {"ok": …} or {"error": "…"}, and no
// command runs for a call that does not carry the key.
#include "core/bridge.hpp"
#include "fuzz_check.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace {

using nlohmann::json;
using quillo::Bridge;
using quillo::Error;
using quillo::Result;
using quillo::RunsOn;

constexpr const char* kKey = "k3y";

struct Call {
  std::mutex mutex;
  std::condition_variable answered;
  int replies = 0;
  std::string answer;
};

std::atomic<int> command_runs{0};

// The host's three commands in shape: one on the main thread, two on workers, one of them
// refusing some arguments.
Bridge& bridge() {
  static quillo::Workers workers(2);
  static Bridge instance = [] {
    Bridge b(kKey, workers, [](std::function<void()> task) { task(); });
    b.add({"get_platform", RunsOn::MainThread, {}, [](const json&) -> Result<json> {
             ++command_runs;
             return json("linux");
           }});
    b.add({"start_system_audio_capture", RunsOn::Worker, {"path"}, [](const json& args) -> Result<json> {
             ++command_runs;
             const auto& path = args.at("path").get_ref<const std::string&>();
             if (path.empty()) return Error{"Already capturing"};
             return json(path);
           }});
    b.add({"stop_system_audio_capture", RunsOn::Worker, {}, [](const json&) -> Result<json> {
             ++command_runs;
             return json(nullptr);
           }});
    return b;
  }();
  return instance;
}

bool carries_the_key(const std::string& message) {
  const json call = json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!call.is_object()) return false;
  const auto key = call.find("key");
  return key != call.end() && *key == kKey;
}

void check_answer(const std::string& answer) {
  const json value = json::parse(answer, nullptr, /*allow_exceptions=*/false);
  FUZZ_CHECK(value.is_object() && value.size() == 1);
  FUZZ_CHECK(value.contains("ok") || (value.contains("error") && value["error"].is_string()));
}

// The previous call: a second answer to it would show up here on a later input.
std::shared_ptr<Call> previous;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (previous) {
    std::lock_guard lock(previous->mutex);
    FUZZ_CHECK(previous->replies == 1);
  }
  const std::string message(reinterpret_cast<const char*>(data), size);
  const int runs_before = command_runs.load();

  auto call = std::make_shared<Call>();
  bridge().dispatch(message, [call](std::string answer) {
    std::lock_guard lock(call->mutex);
    ++call->replies;
    call->answer = std::move(answer);
    call->answered.notify_all();
  });
  {
    std::unique_lock lock(call->mutex);
    FUZZ_CHECK(call->answered.wait_for(lock, std::chrono::seconds(10), [&] { return call->replies > 0; }));
    FUZZ_CHECK(call->replies == 1);
    check_answer(call->answer);
  }
  if (!carries_the_key(message)) {
    FUZZ_CHECK(command_runs.load() == runs_before);
    FUZZ_CHECK(call->answer.starts_with(R"({"error":)"));
  }
  previous = call;
  return 0;
}
