#include "core/capture/capture_session.hpp"

#include "core/capture/wav_writer.hpp"

#include <exception>
#include <span>
#include <thread>
#include <utility>

namespace quillo::capture {
namespace {

// Reads every packet waiting now. Silent packets are released without writing; a failed write
// (a full disk) loses that packet only, and the first such loss of the session is logged. Fails
// only when the source is broken.
Status drain(LoopbackSource& source, WavWriter& writer, std::size_t bytes_per_frame, CaptureSession& session,
             bool& loss_logged) {
  while (true) {
    auto next = source.next_packet();
    if (!next) return Error{next.error()};
    if (!next.value()) return Done{};
    const Packet& packet = *next.value();
    if (!packet.silent) {
      auto written = writer.append(std::span(packet.data, std::size_t{packet.frames} * bytes_per_frame));
      if (!written && !loss_logged) {
        session.log_failure(written.error() + ": " + session.path);
        loss_logged = true;
      }
    }
    auto released = source.release_packet(packet);
    if (!released) return released;
  }
}

void capture_into_file(CaptureSession& session) {
  LoopbackSource& source = *session.source;
  auto opened = source.open();
  if (!opened) {
    session.log_failure("Cannot open the loopback device: " + opened.error());
    return;
  }

  auto created = WavWriter::create(session.path, source.mix_format());
  if (!created) {
    session.log_failure(created.error());
    (void)source.stop();
    return;
  }
  WavWriter writer = std::move(created).value();

  const std::size_t bytes_per_frame = frame_bytes(source.mix_format());
  bool loss_logged = false;
  while (session.running->load()) {
    std::this_thread::sleep_for(kPollPause);
    auto drained = drain(source, writer, bytes_per_frame, session, loss_logged);
    if (!drained) {
      // Keep what was captured: the file is still finalised below.
      session.log_failure("Capture stopped: " + drained.error());
      break;
    }
  }

  auto stopped = source.stop();
  if (!stopped) session.log_failure("Cannot stop the loopback device: " + stopped.error());
  auto finalized = writer.finalize();
  if (!finalized) session.log_failure(finalized.error() + ": " + session.path);
}

}  // namespace

void run_capture_session(CaptureSession session) noexcept {
  try {
    capture_into_file(session);
  } catch (const std::exception& e) {
    session.log_failure(std::string("Capture failed: ") + e.what());
  } catch (...) {
    session.log_failure("Capture failed");
  }
  // The device is released last, after the file is complete.
  session.source.reset();
}

}  // namespace quillo::capture
