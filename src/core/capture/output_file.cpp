#include "core/capture/output_file.hpp"

#include <utility>

#ifdef _WIN32
#include "core/wide_text.hpp"

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace quillo::capture {
namespace {

#ifdef _WIN32
std::string last_error(const char* what) { return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")"; }

bool move_to(void* handle, std::int64_t offset, DWORD method, std::uint64_t* position = nullptr) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER landed{};
  if (!SetFilePointerEx(handle, distance, &landed, method)) return false;
  if (position != nullptr) *position = static_cast<std::uint64_t>(landed.QuadPart);
  return true;
}
#else
std::string last_error(const char* what) { return std::string(what) + " failed: " + std::strerror(errno); }
#endif

}  // namespace

OutputFile::~OutputFile() { (void)close(); }

// The source is left at kClosed, so its destructor closes nothing and the handle has one owner.
OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  // Without this test, self-assignment would close the very handle it is meant to keep.
  if (this != &other) {
    (void)close();
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

#ifdef _WIN32

Result<OutputFile> OutputFile::create(std::string_view utf8_path) {
  const HANDLE handle = CreateFileW(widen(utf8_path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Error{last_error("CreateFileW")};
  return OutputFile(handle);
}

Result<std::size_t> OutputFile::write(std::span<const std::byte> bytes) {
  DWORD written = 0;
  const BOOL done = WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // An error after some bytes landed is answered as a short count, so the caller can tell how much
  // reached the file.
  if (!done && written == 0) return Error{last_error("WriteFile")};
  return std::size_t{written};
}

Result<std::uint64_t> OutputFile::seek_end() {
  std::uint64_t length = 0;
  if (!move_to(handle_, 0, FILE_END, &length)) return Error{last_error("SetFilePointerEx")};
  return length;
}

Status OutputFile::seek(std::uint64_t offset) {
  if (!move_to(handle_, static_cast<std::int64_t>(offset), FILE_BEGIN)) return Error{last_error("SetFilePointerEx")};
  return Done{};
}

Status OutputFile::truncate(std::uint64_t length) {
  // SetEndOfFile cuts at the current position, so the move must come first; it also leaves the
  // next write at the new end.
  if (Status moved = seek(length); !moved) return moved;
  if (!SetEndOfFile(handle_)) return Error{last_error("SetEndOfFile")};
  return Done{};
}

Status OutputFile::close() {
  if (handle_ == kClosed) return Done{};
  // The handle is forgotten before the result is known, so a failed close is not tried again by
  // the destructor.
  const BOOL closed = CloseHandle(std::exchange(handle_, kClosed));
  if (!closed) return Error{last_error("CloseHandle")};
  return Done{};
}

#else

Result<OutputFile> OutputFile::create(std::string_view utf8_path) {
  const std::string path(utf8_path);
  // O_CLOEXEC keeps the descriptor out of programs this process starts through exec.
  const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) return Error{last_error("open")};
  return OutputFile(handle);
}

Result<std::size_t> OutputFile::write(std::span<const std::byte> bytes) {
  ssize_t written = 0;
  do {
    // EINTR means a signal came before any byte was written, so repeating the call duplicates
    // nothing.
    written = ::write(handle_, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return Error{last_error("write")};
  return static_cast<std::size_t>(written);
}

Result<std::uint64_t> OutputFile::seek_end() {
  const off_t end = ::lseek(handle_, 0, SEEK_END);
  if (end < 0) return Error{last_error("lseek")};
  return static_cast<std::uint64_t>(end);
}

Status OutputFile::seek(std::uint64_t offset) {
  if (::lseek(handle_, static_cast<off_t>(offset), SEEK_SET) < 0) return Error{last_error("lseek")};
  return Done{};
}

Status OutputFile::truncate(std::uint64_t length) {
  if (::ftruncate(handle_, static_cast<off_t>(length)) != 0) return Error{last_error("ftruncate")};
  // ftruncate leaves the position alone; without this move the next write would start past the new
  // end and leave a gap of zeros.
  return seek(length);
}

Status OutputFile::close() {
  if (handle_ == kClosed) return Done{};
  // Cleared first, since a second close of the same number could hit a file opened since by
  // another thread.
  if (::close(std::exchange(handle_, kClosed)) != 0) return Error{last_error("close")};
  return Done{};
}

#endif

}  // namespace quillo::capture
