// Loopback source on Linux: records the monitor of PulseAudio's default sink in the sink's own rate
// and channel count (float32, or s16 when the sink itself is s16). The monitor of a running sink
// delivers zeros while nothing plays, so an all-zero packet counts as silent.
#pragma once

#include "core/capture/loopback_source.hpp"

#include <optional>

struct pa_mainloop;
struct pa_context;
struct pa_stream;

namespace quillo::linux_shell {

struct PulseLibrary;

class PulseLoopbackSource final : public capture::LoopbackSource {
 public:
  PulseLoopbackSource() = default;
  ~PulseLoopbackSource() override;
  PulseLoopbackSource(const PulseLoopbackSource&) = delete;
  PulseLoopbackSource& operator=(const PulseLoopbackSource&) = delete;

  Status open() override;
  const capture::MixFormat& mix_format() const override { return format_; }
  Result<std::optional<capture::Packet>> next_packet() override;
  Status release_packet(const capture::Packet& packet) override;
  Status stop() override;

 private:
  Status connect_context();
  Status connect_stream();
  Error context_error(const char* what) const;

  const PulseLibrary* pulse_ = nullptr;  // set by open(); every handle below comes from it
  // Everything runs on the capture thread's own (non-threaded) main loop, pumped here.
  pa_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  capture::MixFormat format_{};
};

}  // namespace quillo::linux_shell
