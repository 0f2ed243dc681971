/*
 * Passes a shortened name to pthreads on Linux and does nothing elsewhere.
 */
#include "core/capture/thread_name.hpp"

#include <string>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace quillo::capture {

void name_current_thread(std::string_view name) {
#if defined(__linux__)
  // Linux keeps at most 15 characters.
  const std::string truncated(name.substr(0, 15));
  // The copy supplies the terminating NUL that a string_view need not have.
  pthread_setname_np(pthread_self(), truncated.c_str());
#else
  (void)name;
#endif
}

}  // namespace quillo::capture
