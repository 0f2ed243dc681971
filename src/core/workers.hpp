// The small pool of worker threads that runs the capture commands, so a command that waits
// (stop answers after about 100 ms) never blocks the main thread. The page decides how many calls
// it posts, so only a few may wait: thousands of stops would delay every later start by minutes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillo {

class Workers {
 public:
  static constexpr std::size_t kMaxWaiting = 16;

  explicit Workers(std::size_t count, std::size_t max_waiting = kMaxWaiting);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Any thread. False, and the task is dropped, when `max_waiting` tasks already wait or the
  // pool is ending.
  [[nodiscard]] bool post(std::function<void()> task);

  // Finishes the tasks running, drops those still waiting, then ends the threads; later posts are
  // refused. Not from a worker.
  void join();

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::size_t max_waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quillo
