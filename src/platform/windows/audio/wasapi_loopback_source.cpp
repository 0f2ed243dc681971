/*
 * Records what the default output device plays by opening its render client in loopback mode.
 * open() runs the chain from COM through activation, mix format, Initialize and GetService to
 * Start, storing each result in a member, so the destructor can undo a chain that broke at any
 * step. After that the session polls: next_packet() lends out a piece of WASAPI's buffer and
 * release_packet() gives it back before the next one is asked for.
 */
#include "platform/windows/audio/wasapi_loopback_source.hpp"

#include "platform/windows/win_text.hpp"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <string>

namespace quillo::windows_shell {
namespace {

// One second, in the 100-nanosecond units of REFERENCE_TIME.
constexpr REFERENCE_TIME kBufferDuration = 10'000'000;

// ERROR_NOT_FOUND is what endpoint lookup answers on a machine without an output device, so it
// gets readable words instead of a code.
Error failure(const char* call, HRESULT result) {
  if (result == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) return Error{std::string(call) + ": no audio output device"};
  return Error{windows_shell::hresult_failure(call, result)};
}

// Takes the pointer by reference and nulls it, so releasing twice, or releasing what was never
// obtained, does nothing.
template <typename Interface>
void release(Interface*& pointer) {
  if (pointer != nullptr) pointer->Release();
  pointer = nullptr;
}

capture::Guid to_guid(const GUID& guid) {
  capture::Guid copy{.data1 = guid.Data1, .data2 = guid.Data2, .data3 = guid.Data3};
  for (std::size_t i = 0; i < copy.data4.size(); ++i) copy.data4[i] = guid.Data4[i];
  return copy;
}

}  // namespace

Result<IAudioClient*> activate_default_output() {
  IMMDeviceEnumerator* enumerator = nullptr;
  HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                    reinterpret_cast<void**>(&enumerator));
  if (FAILED(result)) return failure("CoCreateInstance(MMDeviceEnumerator)", result);
  IMMDevice* device = nullptr;
  result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
  // Released before the result is checked, so the failure return does not leak it; the device
  // below is treated the same way.
  release(enumerator);
  if (FAILED(result)) return failure("IMMDeviceEnumerator::GetDefaultAudioEndpoint", result);
  // The client keeps what it needs of the device alive on its own.
  IAudioClient* client = nullptr;
  result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client));
  release(device);
  if (FAILED(result)) return failure("IMMDevice::Activate", result);
  return client;
}

capture::MixFormat to_mix_format(const WAVEFORMATEX& wave_format) {
  capture::MixFormat format;
  format.format_tag = wave_format.wFormatTag;
  format.channels = wave_format.nChannels;
  format.samples_per_sec = wave_format.nSamplesPerSec;
  format.avg_bytes_per_sec = wave_format.nAvgBytesPerSec;
  format.block_align = wave_format.nBlockAlign;
  format.bits_per_sample = wave_format.wBitsPerSample;
  // The extensible part is 22 bytes (40 - 18). A format tagged extensible with a smaller cbSize
  // lacks those fields, so they keep their defaults rather than being read from beyond the block.
  const std::size_t extension = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  if (wave_format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && wave_format.cbSize >= extension) {
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(wave_format);
    format.valid_bits_per_sample = extensible.Samples.wValidBitsPerSample;
    format.channel_mask = extensible.dwChannelMask;
    format.sub_format = to_guid(extensible.SubFormat);
  }
  return format;
}

// Copes with a partly finished open(): null interfaces are skipped, CoTaskMemFree accepts null,
// and CoUninitialize runs only to balance a CoInitializeEx that succeeded.
WasapiLoopbackSource::~WasapiLoopbackSource() {
  release(capture_);
  release(client_);
  CoTaskMemFree(wave_format_);
  if (com_initialized_) CoUninitialize();
}

Status WasapiLoopbackSource::open() {
  HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(result)) return failure("CoInitializeEx", result);
  // S_FALSE, meaning COM was already initialised on this thread, also counts as success and also
  // needs its CoUninitialize.
  com_initialized_ = true;

  auto activated = activate_();
  if (!activated) return Error{activated.error()};
  client_ = activated.value();
  result = client_->GetMixFormat(&wave_format_);
  if (FAILED(result)) return failure("IAudioClient::GetMixFormat", result);
  format_ = to_mix_format(*wave_format_);

  // Shared mode accepts the device's own mix format unconverted. The period must be 0 in this
  // mode, and the buffer length is the slack the polling thread has before packets are lost.
  result = client_->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, kBufferDuration, 0,
                               wave_format_, nullptr);
  if (FAILED(result)) return failure("IAudioClient::Initialize", result);
  result = client_->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&capture_));
  if (FAILED(result)) return failure("IAudioClient::GetService", result);
  result = client_->Start();
  if (FAILED(result)) return failure("IAudioClient::Start", result);
  return Done{};
}

// Three answers: an error ends the session, an empty optional means nothing to read this round,
// and a packet must go back through release_packet().
Result<std::optional<capture::Packet>> WasapiLoopbackSource::next_packet() {
  UINT32 waiting = 0;
  const HRESULT size = capture_->GetNextPacketSize(&waiting);
  // The device is gone for good (unplugged, disabled, its format changed): end the session, which
  // then finalises its file, as the Linux source does when its stream ends.
  if (size == AUDCLNT_E_DEVICE_INVALIDATED) return failure("IAudioCaptureClient::GetNextPacketSize", size);
  // Any other failure only ends this round: the session polls on.
  if (FAILED(size) || waiting == 0) return std::optional<capture::Packet>();

  BYTE* data = nullptr;
  UINT32 frames = 0;
  DWORD flags = 0;
  // The data stays in WASAPI's buffer and is valid only until ReleaseBuffer; nothing is copied
  // here.
  const HRESULT result = capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
  if (FAILED(result)) return failure("IAudioCaptureClient::GetBuffer", result);
  // Discontinuity and timestamp-error flags do not change what is written.
  return std::optional<capture::Packet>(capture::Packet{
      .data = reinterpret_cast<const std::byte*>(data),
      .frames = frames,
      .silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0,
  });
}

Status WasapiLoopbackSource::release_packet(const capture::Packet& packet) {
  // WASAPI expects the frame count GetBuffer reported, so the packet has to come back with
  // `frames` unchanged.
  const HRESULT result = capture_->ReleaseBuffer(packet.frames);
  if (FAILED(result)) return failure("IAudioCaptureClient::ReleaseBuffer", result);
  return Done{};
}

Status WasapiLoopbackSource::stop() {
  // Without a client, open() failed before there was a stream to stop.
  if (client_ == nullptr) return Done{};
  const HRESULT result = client_->Stop();
  if (FAILED(result)) return failure("IAudioClient::Stop", result);
  return Done{};
}

}  // namespace quillo::windows_shell
