/*
 * Runs a real CaptureService and WasapiLoopbackSource against a scripted audio client and checks
 * the WAV file, the logged failures and the state the device is left in. The script's reads are
 * loaded before the service starts; the capture thread then consumes them while the test waits on
 * the script's released count. Rows without an expected failure are stopped by the test, the
 * others have to end on their own. The fixture learns of the end through the recording callback,
 * and the file is read after that.
 */
#include "platform/windows/audio/wasapi_loopback_source.hpp"

#include "core/capture/capture_service.hpp"
#include "scripted_audio_client.hpp"
#include "temp_dir.hpp"
#include "wav_file_reader.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillo::windows_shell {
namespace {

using capture::testing::read_wav;
using capture::testing::TempDir;
using testing::kBlockAlign;
using testing::Script;
using testing::ScriptedAudioClient;
using testing::ScriptedRead;

using namespace std::chrono_literals;

// The scripted device outlives the capture thread, which nobody joins.
struct Device {
  // Declared before client, which keeps a reference to it.
  Script script;
  ScriptedAudioClient client{script};
};

ScriptedRead packet(UINT32 frames, BYTE value) { return ScriptedRead{.frames = frames, .value = value}; }
ScriptedRead silent(UINT32 frames) {
  // The filler is neither zero nor a value used by the other packets, so bytes copied in spite of
  // the silent flag would show up in the file comparison.
  return ScriptedRead{.frames = frames, .value = 0x55, .flags = AUDCLNT_BUFFERFLAGS_SILENT};
}
ScriptedRead failing_size(HRESULT result) { return ScriptedRead{.size_failure = result}; }
ScriptedRead failing_buffer(UINT32 frames, HRESULT result) {
  return ScriptedRead{.frames = frames, .buffer_failure = result};
}

// Expands packets to the raw bytes expected in the file: packet(480, 1) becomes 480 * 8 = 3840
// bytes of 1.
std::vector<unsigned char> bytes_of(const std::vector<ScriptedRead>& packets) {
  std::vector<unsigned char> out;
  for (const auto& p : packets) out.insert(out.end(), std::size_t{p.frames} * kBlockAlign, p.value);
  return out;
}

struct DeviceCase {
  const char* name;
  std::vector<ScriptedRead> reads;
  std::vector<ScriptedRead> written;  // what the file must hold, in order
  std::size_t delivered;              // reads the source must take and hand back
  const char* failure;                // the one failure logged, or none
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class WasapiDevice : public ::testing::TestWithParam<DeviceCase> {
 protected:
  // Waits until the recording sign has gone off, which the last capture thread does last.
  bool session_ended() {
    std::unique_lock lock(mutex_);
    // An empty list means that no recording has begun yet, which must not pass for an ended one.
    return changed_.wait_for(lock, 10s, [this] { return !recording_.empty() && !recording_.back(); });
  }

  // The service's callbacks use this fixture from the capture thread, so the fixture has to
  // outlive the session even when an assertion has cut the test short. If no recording ever began,
  // this waits the full ten seconds.
  void TearDown() override { (void)session_ended(); }

  TempDir dir_;
  std::shared_ptr<Device> device_ = std::make_shared<Device>();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> failures_;
  std::vector<bool> recording_;
  // Declared last, so the mutex and lists its callbacks use are built before it and destroyed
  // after it.
  capture::CaptureService service_{[device = device_] {
                                     return std::make_unique<WasapiLoopbackSource>([device]() -> Result<IAudioClient*> {
                                       // This reference goes to the source along with the pointer;
                                       // the final check for a count of zero relies on the source
                                       // giving it back.
                                       device->client.AddRef();
                                       return &device->client;
                                     });
                                   },
                                   [this](std::string_view message) {
                                     std::lock_guard lock(mutex_);
                                     failures_.emplace_back(message);
                                   },
                                   [this](bool recording) {
                                     std::lock_guard lock(mutex_);
                                     recording_.push_back(recording);
                                     changed_.notify_all();
                                   }};
};

// A device that goes away mid-capture ends the session by itself, with what it delivered kept in a
// complete file and the cause logged; any other failure to read only delays the packets.
TEST_P(WasapiDevice, KeepsEveryDeliveredFrameAndEndsOnlyWhenTheDeviceIsGone) {
  const DeviceCase& c = GetParam();
  device_->script.reads.assign(c.reads.begin(), c.reads.end());
  const auto path = dir_ / "capture.wav";

  ASSERT_TRUE(service_.start(path.string()).ok());
  // Stopping before the script has been played could cut off packets that the file is expected to
  // hold.
  ASSERT_TRUE(device_->script.wait_until([&c](const Script& s) { return s.released == c.delivered; }));
  if (c.failure == nullptr) service_.stop();
  ASSERT_TRUE(session_ended()) << "the session should have ended";

  EXPECT_EQ(read_wav(path).data(), bytes_of(c.written));
  EXPECT_EQ(read_wav(path).data_size(), bytes_of(c.written).size()) << "the file should be finalised";
  {
    // The capture thread writes these fields under the same mutex.
    std::lock_guard lock(device_->script.mutex);
    EXPECT_EQ(device_->script.stream_flags & AUDCLNT_STREAMFLAGS_LOOPBACK, DWORD{AUDCLNT_STREAMFLAGS_LOOPBACK});
    EXPECT_TRUE(device_->script.stopped);
    EXPECT_EQ(device_->script.references, 0) << "the device should be released";
  }
  std::lock_guard lock(mutex_);
  if (c.failure == nullptr) {
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures_.empty()) << failures_.front();
  } else {
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], c.failure);
  }
}

// In the first row the invalidated read stays at the head of the script, so packet(480, 3) is
// never reached: two packets are released and the file holds (480 + 960) * 8 = 11520 bytes. In the
// last row the client drops the failed size read when it reports it, so the next request finds the
// silent packet.
INSTANTIATE_TEST_SUITE_P(
    Reads, WasapiDevice,
    ::testing::Values(
        DeviceCase{"InvalidatedWhenAskedForTheNextPacket",
                   {packet(480, 1), packet(960, 2), failing_size(AUDCLNT_E_DEVICE_INVALIDATED), packet(480, 3)},
                   {packet(480, 1), packet(960, 2)},
                   2,
                   "Capture stopped: IAudioCaptureClient::GetNextPacketSize failed (0x88890004)"},
        DeviceCase{"InvalidatedWhenTakingTheBuffer",
                   {packet(480, 1), failing_buffer(480, AUDCLNT_E_DEVICE_INVALIDATED)},
                   {packet(480, 1)},
                   1,
                   "Capture stopped: IAudioCaptureClient::GetBuffer failed (0x88890004)"},
        DeviceCase{"OtherFailuresAndSilenceKeepTheSessionGoing",
                   {packet(480, 1), failing_size(AUDCLNT_E_SERVICE_NOT_RUNNING), silent(480), packet(480, 2)},
                   {packet(480, 1), packet(480, 2)},
                   3,
                   nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillo::windows_shell
