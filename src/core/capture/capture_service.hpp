// The process's one capture state: whether a session has been started and not yet stopped, and the
// running flag of the current session. start() and stop() may be called from any worker thread,
// also in parallel; each accepted start runs a capture thread of its own that ends by itself.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "capture_session.hpp"
#include "loopback_source.hpp"
#include "result.hpp"

namespace quillo::capture {

inline constexpr std::chrono::milliseconds kStopGrace{100};
inline constexpr const char* kAlreadyCapturing = "Already capturing";

class CaptureService {
 public:
  using SourceFactory = std::function<std::unique_ptr<LoopbackSource>()>;

  // `make_source` is called once per accepted start; the source it makes is handed to the new
  // capture thread unopened. Failures of a session after start() has answered go to `log_failure`
  // (standard error when none is given).
  explicit CaptureService(SourceFactory make_source, FailureLog log_failure = {});

  // Starts a session writing to `path` (relative paths land in the current directory) and answers
  // with the path as given, before the device or the file has been opened; or "Already capturing".
  Result<std::string> start(std::string path);

  // Ends the current session, if any, and returns after a short grace period without waiting for
  // the capture thread to finish the file.
  void stop();

 private:
  SourceFactory make_source_;
  FailureLog log_failure_;
  std::atomic<bool> capturing_{false};
  std::mutex session_mutex_;
  std::shared_ptr<std::atomic<bool>> current_session_;
};

}  // namespace quillo::capture
