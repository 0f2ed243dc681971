/*
 * Drives the bridge from the test's own thread, which plays the main thread: a JSON message goes
 * into dispatch, the command runs right there or on one of two workers, and a JSON answer comes
 * back through a callback. A queue stands in for posting to the main thread, so a worker's answer
 * arrives only when the test drains it. The fixture registers one command of each kind and counts
 * their runs, which lets the tests tell a refusal from a command that ran and failed.
 */
#include "core/bridge.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quillo {
namespace {

using nlohmann::json;

// Stands in for the event loop: tasks posted to the main thread wait here until drained.
class MainQueue {
 public:
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_all();
  }
  // Waits for one posted task and runs it on the calling thread. On timeout the assertion returns
  // from this function only, so the caller has to notice that no answer came.
  void drain_one() {
    std::unique_lock lock(mutex_);
    // Generous: the 8 MiB argument takes seconds under ThreadSanitizer on a busy machine.
    ASSERT_TRUE(ready_.wait_for(lock, std::chrono::seconds(30), [this] { return !tasks_.empty(); }));
    auto task = std::move(tasks_.front());
    tasks_.erase(tasks_.begin());
    // The task runs without the lock: workers can go on posting meanwhile, and a task that posts
    // again does not deadlock on the mutex.
    lock.unlock();
    task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::function<void()>> tasks_;
};

class BridgeTest : public testing::Test {
 protected:
  // The test for too many waiting calls relies on there being exactly two threads.
  Workers workers_{2};
  MainQueue main_;
  Bridge bridge_{"secret", workers_, [this](std::function<void()> task) { main_.post(std::move(task)); }};
  std::atomic<int> runs_{0};
  // Written by a worker without a lock of its own. The test reads it after draining the answer,
  // and the queue's mutex puts the write before that read.
  std::thread::id worker_thread_;

  // Commands in flight use the bridge and the counters: finish them first.
  void TearDown() override { workers_.join(); }

  void SetUp() override {
    bridge_.add({"get_platform", RunsOn::MainThread, {}, [this](const json&) -> Result<json> {
                   ++runs_;
                   return json("linux");
                 }});
    bridge_.add({"start", RunsOn::Worker, {"path"}, [this](const json& args) -> Result<json> {
                   ++runs_;
                   worker_thread_ = std::this_thread::get_id();
                   // One path value makes the command itself fail, which tells a command's own
                   // error from a refusal by the bridge.
                   if (args["path"] == "busy") return Error{"Already capturing"};
                   return args["path"];
                 }});
  }

  json call(const std::string& message) {
    std::optional<std::string> answer;
    bridge_.dispatch(message, [&](std::string text) { answer = std::move(text); });
    // Refusals and main-thread commands answer inside dispatch, so nothing is queued and draining
    // would only wait for the timeout. A worker's answer is a queued task, and running it here
    // sets the variable on this thread.
    if (!answer) main_.drain_one();
    EXPECT_TRUE(answer.has_value());
    // Without an answer this parses "null", which yields a plain mismatch in the caller instead of
    // an exception.
    return json::parse(answer.value_or("null"));
  }
};

TEST_F(BridgeTest, MainThreadCommandAnswersAtOnce) {
  std::optional<std::string> answer;
  bridge_.dispatch(R"({"key":"secret","command":"get_platform"})", [&](std::string a) { answer = a; });
  // Nothing is drained: the answer must be there when dispatch returns.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(json::parse(*answer), json({{"ok", "linux"}}));
}

TEST_F(BridgeTest, WorkerCommandRunsOffTheMainThreadAndAnswersThroughIt) {
  EXPECT_EQ(call(R"({"key":"secret","command":"start","args":{"path":"/tmp/a.wav"}})"),
            json({{"ok", "/tmp/a.wav"}}));
  EXPECT_NE(worker_thread_, std::this_thread::get_id());
  EXPECT_EQ(call(R"({"key":"secret","command":"start","args":{"path":"busy"}})"),
            json({{"error", "Already capturing"}}));
}

// The cases go through the checks in turn: the message's shape, the key, the command name, then
// the arguments. Names must match exactly, including case and a trailing space, and a missing key
// gets the same answer as a wrong one. The run counter shows that none of them reached a command.
TEST_F(BridgeTest, RefusedCallsNeverRunACommand) {
  const struct {
    std::string message;
    std::string error;
  } cases[] = {
      {R"({"key":"wrong","command":"get_platform"})", "bridge: the call was refused"},
      {R"({"command":"get_platform"})", "bridge: the call was refused"},
      {R"({"key":"secret","command":"Get_Platform"})", "bridge: unknown command `Get_Platform`"},
      {R"({"key":"secret","command":"get_platform "})", "bridge: unknown command `get_platform `"},
      {R"({"key":"secret","command":42})", "bridge: no command named"},
      {R"({"key":"secret","command":"start"})", "start: missing string argument `path`"},
      {R"({"key":"secret","command":"start","args":{}})", "start: missing string argument `path`"},
      {R"({"key":"secret","command":"start","args":{"path":7}})", "start: missing string argument `path`"},
      {R"({"key":"secret","command":"start","args":["a"]})", "start: arguments must be an object"},
      {R"(not json)", "bridge: the call is not a JSON object"},
      {R"("just a string")", "bridge: the call is not a JSON object"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.message), json({{"error", c.error}})) << c.message;
  EXPECT_EQ(runs_, 0);
}

TEST_F(BridgeTest, HugeAndDeeplyNestedCallsAreAnsweredAndTheBridgeKeepsServing) {
  // The same 200,000 nested arrays are refused as the arguments themselves, but do no harm in an
  // extra field beside a valid path.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_TRUE(call(R"({"key":"secret","command":"get_platform","args":)" + deep + "}").contains("error"));
  EXPECT_TRUE(call(std::string(200000, '{')).contains("error"));
  EXPECT_EQ(call(R"({"key":"secret","command":"start","args":{"path":"/tmp/a.wav","extra":)" + deep + "}}"),
            json({{"ok", "/tmp/a.wav"}}));
  // 8 MiB of text has to survive the trip to the worker and back unchanged.
  const std::string big_path(8 << 20, 'x');
  EXPECT_EQ(call(R"({"key":"secret","command":"start","args":{"path":")" + big_path + "\"}}")["ok"], big_path);
  EXPECT_EQ(call(R"({"key":"secret","command":"get_platform"})"), json({{"ok", "linux"}}));
}

TEST_F(BridgeTest, CallsBeyondWhatMayWaitAreRefusedAtOnce) {
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0;
  bool open = false;
  bridge_.add({"hold", RunsOn::Worker, {}, [&](const json&) -> Result<json> {
                 std::unique_lock lock(mutex);
                 ++inside;
                 changed.notify_all();
                 changed.wait(lock, [&] { return open; });
                 return json(nullptr);
               }});
  // Two calls occupy the workers, kMaxWaiting calls fill the queue, and the one left over must be
  // refused.
  const std::size_t calls = 2 + Workers::kMaxWaiting + 1;
  std::vector<std::string> answers;
  for (std::size_t i = 0; i < calls; ++i) {
    bridge_.dispatch(R"({"key":"secret","command":"hold"})", [&](std::string a) { answers.push_back(a); });
    // Both workers must be inside the command before more calls are sent. Otherwise one of the
    // first two might still hold a waiting place, and more than one call would be refused.
    if (i == 1) {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside == 2; }));
    }
  }
  // Only the refusal has come back so far, straight from dispatch, so it is the first answer
  // although its call was the last.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(json::parse(answers[0]), json({{"error", "hold: too many calls are waiting"}}));
  {
    std::lock_guard lock(mutex);
    // Set under the lock, so that a worker between testing the condition and going to sleep cannot
    // miss the notification.
    open = true;
  }
  changed.notify_all();
  // Counts from one because the refused call is already answered. Draining the rest also means
  // that the held commands have returned before the locals they refer to go away.
  for (std::size_t i = 1; i < calls; ++i) main_.drain_one();
  EXPECT_EQ(answers.size(), calls);
  EXPECT_EQ(json::parse(answers.back()), json({{"ok", nullptr}}));
}

TEST(BridgeKey, IsFreshEachTime) {
  const std::string a = make_bridge_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, make_bridge_key());
}

}  // namespace
}  // namespace quillo
