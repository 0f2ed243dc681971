#include "core/workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quillo {
namespace {

using namespace std::chrono_literals;

// Holds the workers inside their tasks until opened.
class Gate {
 public:
  void wait_inside() {
    std::unique_lock lock(mutex_);
    ++inside_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  bool wait_for_inside(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return inside_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0;
  bool open_ = false;
};

TEST(Workers, OnlyAFewTasksMayWait) {
  Gate gate;
  std::atomic<int> ran{0};
  Workers workers(2, 3);
  auto task = [&] {
    gate.wait_inside();
    ++ran;
  };
  ASSERT_TRUE(workers.post(task));
  ASSERT_TRUE(workers.post(task));
  ASSERT_TRUE(gate.wait_for_inside(2));
  EXPECT_TRUE(workers.post(task));
  EXPECT_TRUE(workers.post(task));
  EXPECT_TRUE(workers.post(task));
  EXPECT_FALSE(workers.post(task)) << "a fourth task was let wait";
  gate.open();
  ASSERT_TRUE(gate.wait_for_inside(5));
  workers.join();
  EXPECT_EQ(ran, 5);
}

// At quit the tasks running finish (they use the bridge), the waiting ones are dropped unstarted.
TEST(Workers, JoinFinishesRunningTasksAndDropsWaitingOnes) {
  Gate gate;
  std::atomic<int> ran{0};
  // Every task holds a copy: the count falls once join() has dropped the waiting ones.
  auto held = std::make_shared<int>(0);
  Workers workers(2, 1000);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(workers.post([&, held] {
      gate.wait_inside();
      ++ran;
    }));
  }
  ASSERT_TRUE(gate.wait_for_inside(2));
  std::thread quitting([&] { workers.join(); });
  // join() drops the waiting tasks before it waits for the running ones.
  while (held.use_count() > 3) std::this_thread::yield();
  gate.open();
  quitting.join();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(workers.post([] {}));
}

}  // namespace
}  // namespace quillo
