// Which thread is the main one: the thread that runs the event loop, and the only one allowed to
// touch the window, the web view, the tray and the bridge's replies. Debug builds check it where
// such a function starts, so a call from a worker fails loudly at once instead of racing unseen.
#pragma once

#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace quillo {

#ifdef __cpp_lib_source_location
using CallSite = std::source_location;
#else
// Clang before 15 over GCC's library has no std::source_location: the caller goes unnamed there.
struct CallSite {
  static constexpr CallSite current() { return {}; }
  constexpr const char* function_name() const { return "a function"; }
  constexpr const char* file_name() const { return "unknown"; }
  constexpr unsigned line() const { return 0; }
};
#endif

// Makes the calling thread the main thread; the start-up sequence calls it first.
void claim_main_thread();

// Debug builds: ends the program with a message naming the caller when called on any thread but
// the claimed one. Nothing before a thread is claimed, and nothing at all in release builds.
#ifdef NDEBUG
inline void expect_main_thread(CallSite = CallSite::current()) {}
#else
void expect_main_thread(CallSite caller = CallSite::current());
#endif

}  // namespace quillo
