/*
 * Runs posted tasks on a fixed set of threads, taken from one queue in posting order. The mutex
 * guards the queue and the stopping flag; tasks themselves run outside it, so a slow one does not
 * hold up posting.
 */
#include "core/workers.hpp"

#include <utility>

namespace quillo {

Workers::Workers(std::size_t count, std::size_t max_waiting) : max_waiting_(max_waiting) {
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
}

Workers::~Workers() { join(); }

void Workers::join() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Swapping moves the tasks out so their destructors run without the lock.
    dropped.swap(tasks_);
  }
  ready_.notify_all();
  // Free what the dropped tasks hold here, on the calling thread, before waiting on running ones.
  dropped.clear();
  for (auto& thread : threads_) {
    // The check lets the destructor call join() again after an explicit call.
    if (thread.joinable()) thread.join();
  }
}

bool Workers::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.size() >= max_waiting_) return false;
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
  return true;
}

void Workers::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Waking to an empty queue means the pool is stopping.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace quillo
