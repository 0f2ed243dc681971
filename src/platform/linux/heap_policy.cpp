#include "platform/linux/heap_policy.hpp"

#include <malloc.h>

namespace quillo::linux_shell {
namespace {

// Above the page document plus the decoder's window, far below the process's resident size.
constexpr int kKeptBytes = 2 << 20;

}  // namespace

void keep_freed_memory() {
  // Fixed thresholds also stop glibc from moving them as large blocks come and go.
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

}  // namespace quillo::linux_shell
