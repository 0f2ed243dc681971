#include "core/capture/capture_service.hpp"

#include "core/capture/thread_name.hpp"

#include <iostream>
#include <system_error>
#include <thread>
#include <utility>

namespace quillo::capture {
namespace {

void log_to_stderr(std::string_view message) { std::cerr << "quillo capture: " << message << '\n'; }

}  // namespace

CaptureService::CaptureService(SourceFactory make_source, FailureLog log_failure,
                               LiveSessions::RecordingChanged on_recording_changed)
    : make_source_(std::move(make_source)),
      log_failure_(log_failure ? std::move(log_failure) : FailureLog(log_to_stderr)),
      live_(std::make_shared<LiveSessions>(std::move(on_recording_changed))) {}

void CaptureService::forget(const std::shared_ptr<std::atomic<bool>>& running) {
  std::lock_guard lock(session_mutex_);
  if (current_session_ == running) {
    current_session_.reset();
    capturing_.store(false);
  }
}

Result<std::string> CaptureService::start(std::string path) {
  auto running = std::make_shared<std::atomic<bool>>(true);
  {
    // One lock over flag and handle, so a stop racing this start cannot leave a session nobody
    // can stop.
    std::lock_guard lock(session_mutex_);
    if (capturing_.exchange(true)) return Error{kAlreadyCapturing};
    current_session_ = running;
  }
  // Outside the lock: a stop must not wait for this.
  std::string file = session_file_key(path);
  if (!live_->begin(file, kSameFileWait)) {
    forget(running);
    return Error{kFileStillFinishing};
  }
  CaptureSession session{path, running, make_source_(), log_failure_};
  try {
    // Nobody joins the thread: it finishes the file on its own after a stop.
    std::thread([session = std::move(session), live = live_, file]() mutable {
      name_current_thread("quillo-capture");
      run_capture_session(std::move(session));
      live->end(file);
    }).detach();
  } catch (const std::system_error& e) {
    // No thread, no session: leave the state as if the start had never happened.
    live_->end(file);
    forget(running);
    return Error{std::string("Cannot start the capture thread: ") + e.what()};
  }
  return path;
}

void CaptureService::stop() {
  {
    std::lock_guard lock(session_mutex_);
    capturing_.store(false);
    if (current_session_) current_session_->store(false);
    current_session_.reset();
  }
  std::this_thread::sleep_for(kStopGrace);
}

}  // namespace quillo::capture
