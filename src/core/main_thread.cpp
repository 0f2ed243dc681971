/*
 * Holds the claimed thread's id in one atomic that any thread can compare itself with. In debug
 * builds a mismatch prints the caller and aborts.
 */
#include "core/main_thread.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quillo {
namespace {

std::atomic<std::thread::id> g_main_thread;

}  // namespace

void claim_main_thread() { g_main_thread.store(std::this_thread::get_id()); }

#ifndef NDEBUG
void expect_main_thread(CallSite caller) {
  const std::thread::id main = g_main_thread.load();
  // A default-constructed id names no thread, so it means none is claimed yet.
  if (main == std::thread::id() || main == std::this_thread::get_id()) return;
  std::fprintf(stderr, "Quillo: %s (%s:%u) runs only on the main thread\n", caller.function_name(),
               caller.file_name(), static_cast<unsigned>(caller.line()));
  std::abort();
}
#endif

}  // namespace quillo
