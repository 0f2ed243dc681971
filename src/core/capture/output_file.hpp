// The capture's output file, written without any buffer of ours or of a C/C++ library: each write
// is one system call (WriteFile on Windows, write elsewhere), so what was appended is on disk at
// once. On Windows the file is shared for reading, writing and deleting, so other programs may
// read, change or delete it while a capture writes it.
#pragma once

#include "core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillo::capture {

class OutputFile {
 public:
  // Creates the file at `utf8_path`, or truncates the one there.
  static Result<OutputFile> create(std::string_view utf8_path);

  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // One write at the current position; answers how many bytes landed, which a full disk can make
  // fewer than asked. Fails only when none did.
  Result<std::size_t> write(std::span<const std::byte> bytes);

  // Moves to the end and answers the file's length.
  Result<std::uint64_t> seek_end();
  Status seek(std::uint64_t offset);
  // Cuts the file to `length` and moves there.
  Status truncate(std::uint64_t length);
  Status close();

 private:
#ifdef _WIN32
  using Handle = void*;
  static inline Handle const kClosed = reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1));
#else
  using Handle = int;
  static constexpr Handle kClosed = -1;
#endif
  explicit OutputFile(Handle handle) : handle_(handle) {}

  Handle handle_ = kClosed;
};

}  // namespace quillo::capture
