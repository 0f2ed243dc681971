// The process's one capture state: whether a session has been started and not yet stopped, and the
// running flag of the current session. start() and stop() may be called from any worker thread,
// also in parallel; each accepted start runs a capture thread of its own that ends by itself.
#pragma once

#include "core/capture/capture_session.hpp"
#include "core/capture/live_sessions.hpp"
#include "core/capture/loopback_source.hpp"
#include "core/result.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quillo::capture {

inline constexpr std::chrono::milliseconds kStopGrace{100};
inline constexpr const char* kAlreadyCapturing = "Already capturing";
// How long a start waits for a stopped session still finishing the same file.
inline constexpr std::chrono::milliseconds kSameFileWait{2000};
inline constexpr const char* kFileStillFinishing =
    "start_system_audio_capture: the previous capture into this file is still being finished";

class CaptureService {
 public:
  using SourceFactory = std::function<std::unique_ptr<LoopbackSource>()>;

  // `make_source` is called once per accepted start; the source it makes is handed to the new
  // capture thread unopened. Failures of a session after start() has answered go to `log_failure`
  // (standard error when none is given). `on_recording_changed` hears when the first session
  // thread begins and the last one ends, on the thread where that happened.
  explicit CaptureService(SourceFactory make_source, FailureLog log_failure = {},
                          LiveSessions::RecordingChanged on_recording_changed = {});

  // Starts a session writing to `path` (relative paths land in the current directory) and answers
  // with the path as given, before the device or the file has been opened; or "Already capturing".
  // When a stopped session is still finishing the same file, it waits for it first.
  Result<std::string> start(std::string path);

  // Ends the current session, if any, and returns after a short grace period without waiting for
  // the capture thread to finish the file.
  void stop();

 private:
  // Undoes an accepted start that could not begin, unless a stop came first.
  void forget(const std::shared_ptr<std::atomic<bool>>& running);

  SourceFactory make_source_;
  FailureLog log_failure_;
  std::atomic<bool> capturing_{false};
  std::mutex session_mutex_;
  std::shared_ptr<std::atomic<bool>> current_session_;
  // Shared with the capture threads, which nobody joins: they may outlive the service.
  std::shared_ptr<LiveSessions> live_;
};

}  // namespace quillo::capture
