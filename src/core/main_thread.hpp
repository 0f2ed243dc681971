// Which thread is the main one: the thread that runs the event loop, and the only one allowed to
// touch the window, the web view, the tray and the bridge's replies. Debug builds check it where
// such a function starts, so a call from a worker fails loudly at once instead of racing unseen.
#pragma once

#include <source_location>

namespace quillo {

// Makes the calling thread the main thread; the start-up sequence calls it first.
void claim_main_thread();

// Debug builds: ends the program with a message naming the caller when called on any thread but
// the claimed one. Nothing before a thread is claimed, and nothing at all in release builds.
#ifdef NDEBUG
inline void expect_main_thread(std::source_location = std::source_location::current()) {}
#else
void expect_main_thread(std::source_location caller = std::source_location::current());
#endif

}  // namespace quillo
