// Captures a tone played through a real PulseAudio server into a WAV file.
#include "core/capture/capture_service.hpp"
#include "platform/linux/audio/pulse_loopback_source.hpp"
#include "pulse_test_server.hpp"
#include "temp_dir.hpp"
#include "wav_file_reader.hpp"
#include "core/capture/wav_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace quillo::capture {
namespace {

using namespace std::chrono_literals;
using testing::read_wav;

constexpr double kToneHz = 440.0;
// At 48000 frames a second this makes 72000 frames, and at 440 Hz 660 full cycles, which the first
// test measures back from the captured file.
constexpr double kToneSeconds = 1.5;

// A 16-bit stereo sine at half scale, written by our own writer and read back by paplay.
void write_tone(const std::filesystem::path& path, double tone_seconds = kToneSeconds) {
  // The same rate as the null sink that `PulseTestServer` loads, so the tone's length and pitch
  // carry over without a rate conversion.
  constexpr std::uint32_t rate = 48000;
  auto created = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 2, rate, 16));
  ASSERT_TRUE(created.ok()) << created.error();
  WavWriter writer = std::move(created).value();
  const auto frames = static_cast<std::size_t>(tone_seconds * rate);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The peak of 16000 stays inside the 16-bit range, so the cast only drops the fraction and
    // cannot overflow.
    const auto value = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * std::numbers::pi * kToneHz * t));
    // Both channels get the same sample, which is why checking only the left channel of the
    // capture is enough.
    samples.insert(samples.end(), {value, value});
  }
  ASSERT_TRUE(writer.append(std::as_bytes(std::span(samples))).ok());
  ASSERT_TRUE(writer.finalize().ok());
}

// Assumes 32-bit float stereo, so a frame is 8 bytes with the left sample in the first 4. Callers
// check the format first; other data would give meaningless numbers. A trailing partial frame is
// ignored, and empty data gives an empty vector.
std::vector<float> left_channel(const testing::WavFile& wav) {
  const auto data = wav.data();
  std::vector<float> left;
  for (std::size_t offset = 0; offset + 8 <= data.size(); offset += 8) {
    float sample = 0;
    // Copying the bytes avoids reading a float through a pointer that may not be aligned for one.
    std::memcpy(&sample, data.data() + offset, sizeof sample);
    left.push_back(sample);
  }
  return left;
}

// Session failures, collected from the capture threads.
class FailureRecorder {
 public:
  // The returned callback holds `this`, so the recorder must outlive the service that logs through
  // it. The tests declare the recorder before the service, which destroys them in the right order.
  FailureLog log() {
    return [this](std::string_view message) {
      std::lock_guard lock(mutex_);
      messages_.emplace_back(message);
    };
  }
  // Returns a copy made under the lock, so callers can search or print it while capture threads go
  // on logging.
  std::vector<std::string> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  bool contains(std::string_view text) {
    // `messages()` takes the lock itself. Holding `mutex_` here as well would deadlock, because it
    // is not recursive.
    const auto all = messages();
    return std::any_of(all.begin(), all.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }
  // Counts every message since the recorder was made, not just new ones. To wait for a further
  // failure, pass the earlier count plus one. Returns false after 30 seconds.
  bool wait_for(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (messages().size() < count) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// A finished file says exactly how long it is, and holds whole stereo float frames.
void expect_complete(const std::filesystem::path& path) {
  SCOPED_TRACE(path.string());
  const auto wav = read_wav(path);
  ASSERT_GE(wav.bytes.size(), 44u);
  // A RIFF size leaves out the 8 bytes of the tag and the size field itself. A file of 44 header
  // bytes and 800 data bytes must say 836 here and 800 as its data size. A file with no sound at
  // all passes too, with 36 and 0.
  EXPECT_EQ(wav.riff_size(), wav.bytes.size() - 8);
  EXPECT_EQ(wav.data_size(), wav.bytes.size() - 44);
  EXPECT_EQ(wav.data_size() % wav.block_align(), 0u);
}

// A player needs a moment before its sound reaches the sink: waits until a capture into `path` has
// written some of it.
bool wait_for_sound(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code missing;
    // The error code form keeps a file that does not exist yet from throwing. On an error the
    // returned size is a huge number, so `missing` has to be tested before the size.
    const auto size = std::filesystem::file_size(path, missing);
    // A stereo float frame is 8 bytes, so this asks for more than 38400 bytes after the 44-byte
    // header: a tenth of a second at 48000 Hz.
    if (!missing && size > 44 + 48000 * 8 / 10) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Takes a nonzero RIFF size as the sign that the writer has finished the header. Existence is
// tested first so that a missing file is never read.
bool finalised(const std::filesystem::path& path) {
  return std::filesystem::exists(path) && read_wav(path).riff_size() != 0;
}

bool wait_for_finalised(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (finalised(path)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(PulseCapture, RecordsTheToneOfTheDefaultSinkWithoutTheSilenceAround) {
  if (!testing::program_on_path("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed; no real server to capture";
  testing::TempDir dir;
  testing::PulseTestServer server(dir / "pulse");
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";
  write_tone(dir / "tone.wav");

  CaptureService service([] { return std::make_unique<linux_shell::PulseLoopbackSource>(); });
  const auto captured = dir / "captured.wav";
  ASSERT_TRUE(service.start(captured.string()).ok());
  std::this_thread::sleep_for(500ms);  // silence before the tone, to be left out
  const std::string play = "paplay --device=" + std::string(testing::kTestSink) + " " + (dir / "tone.wav").string();
  // paplay runs in the foreground here, so the call returns only once the player has exited, and
  // the silence that follows really comes after the tone.
  ASSERT_EQ(std::system(play.c_str()), 0);
  std::this_thread::sleep_for(500ms);  // silence after it
  service.stop();
  // The file may still be unfinished when `stop()` returns, so it must not be read before this
  // wait succeeds.
  ASSERT_TRUE(wait_for_finalised(captured)) << "the capture thread did not finalise the file";

  const auto wav = read_wav(captured);
  EXPECT_EQ(wav.format_tag(), kFormatIeeeFloat);
  EXPECT_EQ(wav.channels(), 2);
  EXPECT_EQ(wav.sample_rate(), 48000u);
  EXPECT_EQ(wav.bits_per_sample(), 32);
  EXPECT_EQ(wav.data_size(), wav.bytes.size() - 44);

  const auto left = left_channel(wav);
  const double seconds = static_cast<double>(left.size()) / 48000.0;
  // Half a second of silence was left on either side, so keeping even one of them would give about
  // 2.0 seconds and miss the 0.1 tolerance.
  EXPECT_NEAR(seconds, kToneSeconds, 0.1) << "the silence around the tone should be absent";
  double energy = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    energy += double{left[i]} * left[i];
    // Zero counts as positive, so a run such as -0.1, 0, 0.1 is one crossing and not two.
    if (i > 0 && (left[i - 1] < 0) != (left[i] < 0)) ++crossings;
  }
  // The lower bound of 1 avoids dividing by zero when nothing was captured; the level is then 0
  // and the check below fails.
  const double rms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(left.size(), 1)));
  // A sine's RMS is its peak divided by the square root of two: 16000 / 32768 is about 0.488,
  // giving about 0.345.
  EXPECT_NEAR(rms, 16000.0 / 32768.0 / std::numbers::sqrt2, 0.05);
  // A sine crosses zero twice a cycle, so 1320 crossings in 1.5 seconds come to 440 Hz. The
  // tolerance is 22 Hz either way.
  EXPECT_NEAR(static_cast<double>(crossings) / 2.0 / seconds, kToneHz, kToneHz * 0.05);
}

// One null sink to load, as `pactl` arguments, and the mix format the source is expected to report
// for it. The two need not match in sample type: the 32-bit integer sink is expected as 32-bit
// float.
struct SinkCase {
  const char* sink_name;
  const char* sink_format;
  std::uint16_t format_tag;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint16_t bits;
};

TEST(PulseCapture, ReportsTheDefaultSinksRateAndChannelsAsTheMixFormat) {
  if (!testing::program_on_path("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed; no real server to capture";
  testing::TempDir dir;
  testing::PulseTestServer server(dir / "pulse");
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";

  const SinkCase cases[] = {
      {"s16_mono", "format=s16le rate=44100 channels=1", kFormatPcm, 1, 44100, 16},
      {"s32_surround", "format=s32le rate=96000 channels=6", kFormatIeeeFloat, 6, 96000, 32},
      {"float_stereo", "format=float32le rate=22050 channels=2", kFormatIeeeFloat, 2, 22050, 32},
  };
  for (const SinkCase& c : cases) {
    SCOPED_TRACE(c.sink_name);
    const std::string load =
        std::string("pactl load-module module-null-sink sink_name=") + c.sink_name + " " + c.sink_format + " >/dev/null";
    ASSERT_EQ(std::system(load.c_str()), 0);
    // Replaces the default that `ready()` had set. This must come before `open()`, since the
    // source is given no sink name and has to find the default.
    ASSERT_EQ(std::system((std::string("pactl set-default-sink ") + c.sink_name).c_str()), 0);

    linux_shell::PulseLoopbackSource source;
    auto opened = source.open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    const MixFormat& format = source.mix_format();
    EXPECT_EQ(format.format_tag, c.format_tag);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samples_per_sec, c.rate);
    EXPECT_EQ(format.bits_per_sample, c.bits);
    // Bytes in one frame across all channels: 2 for the mono case, 24 for the surround case and 8
    // for the float stereo case.
    EXPECT_EQ(format.block_align, c.channels * c.bits / 8);
  }
}

TEST(PulseCapture, ServerStoppedMidCaptureEndsTheSessionWithAFinishedFile) {
  if (!testing::program_on_path("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed; no real server to capture";
  testing::TempDir dir;
  testing::PulseTestServer server(dir / "pulse");
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";
  // Twenty seconds outlasts the 10 seconds that `wait_for_sound` may take, so the tone is still
  // playing when the server is stopped.
  write_tone(dir / "tone.wav", 20.0);

  FailureRecorder failures;
  CaptureService service([] { return std::make_unique<linux_shell::PulseLoopbackSource>(); }, failures.log());
  const auto captured = dir / "interrupted.wav";
  ASSERT_TRUE(service.start(captured.string()).ok());
  server.play_in_background(dir / "tone.wav");
  ASSERT_TRUE(wait_for_sound(captured)) << "the tone never reached the capture";
  server.stop();
  ASSERT_TRUE(failures.wait_for(1)) << "the session did not notice the server going away";
  EXPECT_TRUE(failures.contains("Capture stopped: ")) << failures.messages()[0];
  ASSERT_TRUE(wait_for_finalised(captured)) << ::testing::PrintToString(failures.messages());
  expect_complete(captured);
  EXPECT_GT(read_wav(captured).data_size(), 48000u * 8 / 10) << "the tone captured before the stop should be kept";

  // The failed session still counts as capturing until the page stops it.
  EXPECT_EQ(service.start((dir / "refused.wav").string()).error(), kAlreadyCapturing);
  service.stop();
  // Without a server the next session cannot open the device, says so, and leaves no file.
  const auto logged_before = failures.messages().size();
  // `start()` succeeds even with no server: the failure to open the device reaches the test
  // through the log, not through this result.
  ASSERT_TRUE(service.start((dir / "no-server.wav").string()).ok());
  ASSERT_TRUE(failures.wait_for(logged_before + 1));
  EXPECT_TRUE(failures.contains("Cannot open the loopback device")) << failures.messages().back();
  service.stop();
  EXPECT_FALSE(std::filesystem::exists(dir / "no-server.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir / "refused.wav"));
}

// Eight callers start and stop at once, 1,000 calls in all. Sessions this short rarely get past
// opening the device, so the files are mostly empty; what matters is that each is whole.
TEST(PulseCapture, StartStopStormLeavesOneSessionAtATimeAndOnlyCompleteFiles) {
  if (!testing::program_on_path("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed; no real server to capture";
  testing::TempDir dir;
  testing::PulseTestServer server(dir / "pulse");
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";
  std::filesystem::create_directories(dir / "storm");

  FailureRecorder failures;
  CaptureService service([] { return std::make_unique<linux_shell::PulseLoopbackSource>(); }, failures.log());
  constexpr int kCallers = 8;
  constexpr int kCallsEach = 125;
  std::mutex answers_mutex;
  std::vector<std::filesystem::path> accepted;
  std::vector<std::string> refusals;
  {
    // Leaving this scope joins all the callers, so the two lists can be read afterwards without
    // the mutex.
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
      callers.emplace_back([&, caller] {
        for (int call = 0; call < kCallsEach; ++call) {
          // Even calls start and odd ones stop, so each caller makes 63 starts and 62 stops. Its
          // last call, number 124, is a start, so a session may still be running when the callers
          // end; the `stop()` after the scope covers that.
          if (call % 2 == 1) {
            service.stop();
            continue;
          }
          // Caller and call number together make each name unique, such as 3-10.wav, so no session
          // can overwrite another's file.
          const auto path = dir / "storm" / (std::to_string(caller) + "-" + std::to_string(call) + ".wav");
          auto started = service.start(path.string());
          // Taken only after `start()` has returned, so the lock guards the lists without lining
          // up the calls that are meant to collide.
          std::lock_guard lock(answers_mutex);
          if (started.ok()) accepted.push_back(path);
          else refusals.push_back(started.error());
        }
      });
    }
  }
  service.stop();

  // Every start must be answered once, either way: 8 callers times 63 starts is 504.
  EXPECT_EQ(accepted.size() + refusals.size(), std::size_t{kCallers} * ((kCallsEach + 1) / 2));
  EXPECT_GT(accepted.size(), 1u);
  EXPECT_EQ(std::count(refusals.begin(), refusals.end(), kAlreadyCapturing), static_cast<std::ptrdiff_t>(refusals.size()));
  // Every accepted start ends in a finished, whole file, or in a logged refusal to open when the
  // server turned a connection away under the storm; a refused start makes nothing. Sessions end on
  // threads of their own, the last ones after the final stop has returned.
  const auto open_refusals = [&failures] {
    const auto all = failures.messages();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const std::string& message) {
      return message.starts_with("Cannot open the loopback device: ");
    }));
  };
  const auto finished = [&accepted] {
    return static_cast<std::size_t>(std::count_if(accepted.begin(), accepted.end(), finalised));
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Each accepted start adds one to exactly one of the two counts, so the loop ends when they add
  // up to all of them. The deadline lets a lost session fail the checks below instead of hanging
  // the test.
  while (finished() + open_refusals() < accepted.size() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  const std::size_t files_finished = finished();
  EXPECT_EQ(files_finished + open_refusals(), accepted.size());
  EXPECT_GT(files_finished, accepted.size() / 2);
  for (const auto& path : accepted) {
    if (std::filesystem::exists(path)) expect_complete(path);
  }
  const auto files = std::distance(std::filesystem::directory_iterator(dir / "storm"), std::filesystem::directory_iterator{});
  // Counts everything in the folder, so a file left by a refused start or by a failed open would
  // show up as a surplus.
  EXPECT_EQ(static_cast<std::size_t>(files), files_finished);
  // No other kind of failure may have been logged, such as a session that broke off after opening.
  EXPECT_EQ(failures.messages().size(), open_refusals()) << ::testing::PrintToString(failures.messages());

  // After the storm the flag still follows the rule: one session at a time, free again after stop.
  ASSERT_TRUE(service.start((dir / "after-1.wav").string()).ok());
  EXPECT_EQ(service.start((dir / "after-2.wav").string()).error(), kAlreadyCapturing);
  service.stop();
  ASSERT_TRUE(service.start((dir / "after-3.wav").string()).ok());
  service.stop();
  ASSERT_TRUE(wait_for_finalised(dir / "after-3.wav"));
}

TEST(PulseCapture, OpeningFailsWithoutAServer) {
  testing::TempDir dir;
  // Points the client library at a folder with no server socket in it. Together with clearing
  // `PULSE_SERVER`, this keeps the test from reaching a server that the user or an earlier test
  // had set up.
  setenv("PULSE_RUNTIME_PATH", dir.path().c_str(), 1);
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("PULSE_SERVER");

  linux_shell::PulseLoopbackSource source;
  auto opened = source.open();
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().find("PulseAudio"), std::string::npos) << opened.error();
}

}  // namespace
}  // namespace quillo::capture
