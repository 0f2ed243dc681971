// What the capture thread records from: the default output device's loopback (WASAPI shared-mode
// loopback on Windows, the monitor of PulseAudio's default sink on Linux).
//
// A source may be constructed on any thread, but open() and everything after it, destruction
// included, happen on the one capture thread that owns it. Destruction releases the device.
#pragma once

#include "core/capture/mix_format.hpp"
#include "core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillo::capture {

// One block of frames as the device delivered it. `data` stays valid until release_packet().
struct Packet {
  const std::byte* data = nullptr;
  std::uint32_t frames = 0;
  bool silent = false;  // nothing was rendered: the bytes are not to be written
};

class LoopbackSource {
 public:
  virtual ~LoopbackSource() = default;

  // Opens the default output device's loopback as it is at this moment and starts the stream.
  virtual Status open() = 0;

  // The shared-mode format of every packet; valid after a successful open().
  virtual const MixFormat& mix_format() const = 0;

  // The next packet already captured, without waiting. Empty when nothing is waiting, and also when
  // the device cannot say right now (that only ends this round of reading). An error means the
  // stream is broken and the session must end.
  virtual Result<std::optional<Packet>> next_packet() = 0;

  // Hands the packet returned by next_packet() back to the device.
  virtual Status release_packet(const Packet& packet) = 0;

  // Stops the stream; what was not read by now is lost.
  virtual Status stop() = 0;
};

}  // namespace quillo::capture
