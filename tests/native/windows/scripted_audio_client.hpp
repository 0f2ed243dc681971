// An audio client that plays a script of reads, where the device hands the WASAPI source packets
// and failures. The test keeps the shared Script to see what the capture thread did.
#pragma once

#include <windows.h>

#include <audioclient.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace quillo::windows_shell::testing {

// One read of the capture client: a packet of `frames` frames all of whose bytes are `value`, or a
// failure of one of the calls that ask for a packet.
struct ScriptedRead {
  UINT32 frames = 0;
  BYTE value = 0;
  DWORD flags = 0;
  HRESULT size_failure = S_OK;    // from GetNextPacketSize
  HRESULT buffer_failure = S_OK;  // from GetBuffer
};

// A stereo 32-bit float device at 48 kHz: eight bytes a frame.
inline constexpr WORD kBlockAlign = 8;

struct Script {
  std::deque<ScriptedRead> reads;  // nothing plays once they are used up

  // What happened, in the capture thread.
  DWORD stream_flags = 0;
  bool started = false;
  bool stopped = false;
  std::size_t released = 0;  // packets handed back
  LONG references = 0;       // to the client and its capture service together

  std::mutex mutex;
  std::condition_variable changed;

  template <typename Predicate>
  bool wait_until(Predicate done, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return done(*this); });
  }
};

// Reference counted like COM objects, but owned by the test: the counts are what is checked.
class ScriptedCaptureClient final : public IAudioCaptureClient {
 public:
  explicit ScriptedCaptureClient(Script& script) : script_(script) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return change_references(+1); }
  ULONG STDMETHODCALLTYPE Release() override { return change_references(-1); }

  HRESULT STDMETHODCALLTYPE GetNextPacketSize(UINT32* frames) override {
    std::lock_guard lock(script_.mutex);
    *frames = 0;
    if (script_.reads.empty()) return S_OK;
    const ScriptedRead read = script_.reads.front();
    if (read.size_failure == AUDCLNT_E_DEVICE_INVALIDATED) return read.size_failure;  // gone for good
    if (FAILED(read.size_failure)) {
      script_.reads.pop_front();
      return read.size_failure;
    }
    *frames = read.frames;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64*, UINT64*) override {
    std::lock_guard lock(script_.mutex);
    const ScriptedRead& read = script_.reads.front();
    if (FAILED(read.buffer_failure)) return read.buffer_failure;
    buffer_.assign(std::size_t{read.frames} * kBlockAlign, read.value);
    *data = buffer_.data();
    *frames = read.frames;
    *flags = read.flags;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 frames) override {
    {
      std::lock_guard lock(script_.mutex);
      if (script_.reads.empty() || script_.reads.front().frames != frames) return AUDCLNT_E_INVALID_SIZE;
      script_.reads.pop_front();
      ++script_.released;
    }
    script_.changed.notify_all();
    return S_OK;
  }

 private:
  ULONG change_references(LONG by) {
    LONG now = 0;
    {
      std::lock_guard lock(script_.mutex);
      now = script_.references += by;
    }
    script_.changed.notify_all();
    return static_cast<ULONG>(now);
  }

  Script& script_;
  std::vector<BYTE> buffer_;
};

class ScriptedAudioClient final : public IAudioClient {
 public:
  explicit ScriptedAudioClient(Script& script) : script_(script), capture_(script) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return capture_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return capture_.Release(); }

  HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE, DWORD flags, REFERENCE_TIME, REFERENCE_TIME,
                                       const WAVEFORMATEX*, LPCGUID) override {
    update([flags](Script& s) { s.stream_flags = flags; });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX** format) override {
    auto* wave = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
    *wave = WAVEFORMATEX{WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 48000 * kBlockAlign, kBlockAlign, 32, 0};
    *format = wave;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetService(REFIID id, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(id, __uuidof(IAudioCaptureClient))) return E_NOINTERFACE;
    capture_.AddRef();
    *out = &capture_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Start() override {
    update([](Script& s) { s.started = true; });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    update([](Script& s) { s.stopped = true; });
    return S_OK;
  }

  // Not used by the source.
  HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return E_NOTIMPL; }

 private:
  template <typename Change>
  void update(Change change) {
    {
      std::lock_guard lock(script_.mutex);
      change(script_);
    }
    script_.changed.notify_all();
  }

  Script& script_;
  ScriptedCaptureClient capture_;
};

}  // namespace quillo::windows_shell::testing
