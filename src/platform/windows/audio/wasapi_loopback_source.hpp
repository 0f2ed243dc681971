// Loopback source on Windows: WASAPI shared-mode loopback of the default render endpoint (console
// role), in the device's own mix format. The device delivers no packets while nothing plays and
// flags the packets that are to be taken as silence.
//
// open() initialises COM (multithreaded apartment) on the capture thread; destruction, on the
// same thread, releases the interfaces, frees the mix format and only then uninitialises COM.
#pragma once

#include "core/capture/loopback_source.hpp"

#include <functional>
#include <optional>

struct IAudioClient;
struct IAudioCaptureClient;
typedef struct tWAVEFORMATEX WAVEFORMATEX;

namespace quillo::windows_shell {

// Capture thread, COM initialised. The audio client of the default render endpoint (console role),
// owned by the caller.
Result<IAudioClient*> activate_default_output();

class WasapiLoopbackSource final : public capture::LoopbackSource {
 public:
  // Gives open() the audio client to record from, not yet initialised; the caller owns it after.
  using ClientActivator = std::function<Result<IAudioClient*>()>;

  explicit WasapiLoopbackSource(ClientActivator activate = activate_default_output)
      : activate_(std::move(activate)) {}
  ~WasapiLoopbackSource() override;
  WasapiLoopbackSource(const WasapiLoopbackSource&) = delete;
  WasapiLoopbackSource& operator=(const WasapiLoopbackSource&) = delete;

  Status open() override;
  const capture::MixFormat& mix_format() const override { return format_; }
  Result<std::optional<capture::Packet>> next_packet() override;
  Status release_packet(const capture::Packet& packet) override;
  Status stop() override;

 private:
  ClientActivator activate_;
  bool com_initialized_ = false;
  IAudioClient* client_ = nullptr;
  IAudioCaptureClient* capture_ = nullptr;
  WAVEFORMATEX* wave_format_ = nullptr;
  capture::MixFormat format_{};
};

// The mix format as the capture core describes it, extensible fields included.
capture::MixFormat to_mix_format(const WAVEFORMATEX& wave_format);

}  // namespace quillo::windows_shell
