// How the UI process's allocator treats freed memory.
#pragma once

namespace quillo::linux_shell {

// Keeps freed blocks of up to a few hundred kilobytes in the heap. Every page load is answered with
// freshly decoded buffers of that size; by default glibc hands them back to the kernel when they are
// freed and faults them in again, page by page, for the next answer. Call first thing in main.
void keep_freed_memory();

}  // namespace quillo::linux_shell
