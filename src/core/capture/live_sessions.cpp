/*
 * Counts live sessions per file and in total under one mutex; begin() waits on a condition
 * variable until end() has erased the file's entry. Both need the same key string for a session,
 * and session_file_key() derives one from a path.
 */
#include "core/capture/live_sessions.hpp"

#include <filesystem>
#include <utility>

namespace quillo::capture {

LiveSessions::LiveSessions(RecordingChanged on_recording_changed)
    : on_recording_changed_(std::move(on_recording_changed)) {}

bool LiveSessions::begin(const std::string& file, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!ended_.wait_for(lock, timeout, [&] { return !files_.contains(file); })) return false;
  ++files_[file];
  // Only the step from 0 to 1 tells true; a second file begun meanwhile takes the count to 2
  // silently.
  if (count_++ == 0) tell(true);
  return true;
}

void LiveSessions::end(const std::string& file) {
  {
    std::lock_guard lock(mutex_);
    if (const auto it = files_.find(file); it != files_.end() && --it->second == 0) files_.erase(it);
    if (--count_ == 0) tell(false);
  }
  // Wakes every waiter, as each may be waiting for a different file.
  ended_.notify_all();
}

// Under the lock, so the changes are told in the order they happened.
void LiveSessions::tell(bool recording) {
  if (on_recording_changed_) on_recording_changed_(recording);
}

std::string session_file_key(const std::string& utf8_path) {
  const std::filesystem::path path(std::u8string(utf8_path.begin(), utf8_path.end()));
  std::error_code failed;
  auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, failed), failed);
  // Falls back to tidying the text alone, which leaves links unresolved.
  if (failed) resolved = path.lexically_normal();
  const std::u8string text = resolved.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quillo::capture
