// The capture sessions whose threads are still alive, by the file each one writes. A stop answers
// before its thread has finished the file, so a start on the same file must wait for that thread,
// or the two would write one file at once. Whether any session is alive is also what the user is
// shown: the computer's sound is being recorded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quillo::capture {

class LiveSessions {
 public:
  // Told, on the thread that made the change, when the first session begins and the last one ends.
  using RecordingChanged = std::function<void(bool recording)>;

  explicit LiveSessions(RecordingChanged on_recording_changed);

  // Any thread. Waits up to `timeout` until no live session writes `file`, then counts a new one
  // for it. False when the old session was still alive at the end.
  bool begin(const std::string& file, std::chrono::milliseconds timeout);

  // Any thread: the session of `file` is over and its file closed.
  void end(const std::string& file);

 private:
  void tell(bool recording);

  RecordingChanged on_recording_changed_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::map<std::string, int> files_;
  std::size_t count_ = 0;
};

// The same file, however it is spelled (relative, through a linked folder): the key of `path`.
std::string session_file_key(const std::string& utf8_path);

}  // namespace quillo::capture
