// The body of one capture thread: opens the source, writes its packets into a WAV file while the
// running flag holds, then stops the device, finalises the file and releases the device, in that
// order. The thread owns the source and the file; nothing else touches them.
#pragma once

#include "core/capture/loopback_source.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillo::capture {

inline constexpr std::chrono::milliseconds kPollPause{10};

// Told about failures of a session; they are never reported to the page.
using FailureLog = std::function<void(std::string_view message)>;

struct CaptureSession {
  std::string path;
  std::shared_ptr<const std::atomic<bool>> running;
  std::unique_ptr<LoopbackSource> source;
  FailureLog log_failure;
};

// Never throws: whatever goes wrong ends this session only.
void run_capture_session(CaptureSession session) noexcept;

}  // namespace quillo::capture
