// Captures a tone played through a real PulseAudio server into a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "capture_service.hpp"
#include "pulse_loopback_source.hpp"
#include "pulse_test_server.hpp"
#include "temp_dir.hpp"
#include "wav_file_reader.hpp"
#include "wav_writer.hpp"

namespace quillo::capture {
namespace {

using namespace std::chrono_literals;
using testing::read_wav;

constexpr double kToneHz = 440.0;
constexpr double kToneSeconds = 1.5;

// A 16-bit stereo sine at half scale, written by our own writer and read back by paplay.
void write_tone(const std::filesystem::path& path) {
  constexpr std::uint32_t rate = 48000;
  auto created = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 2, rate, 16));
  ASSERT_TRUE(created.ok()) << created.error();
  WavWriter writer = std::move(created).value();
  const auto frames = static_cast<std::size_t>(kToneSeconds * rate);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const auto value = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * std::numbers::pi * kToneHz * t));
    samples.insert(samples.end(), {value, value});
  }
  ASSERT_TRUE(writer.append(std::as_bytes(std::span(samples))).ok());
  ASSERT_TRUE(writer.finalize().ok());
}

std::vector<float> left_channel(const testing::WavFile& wav) {
  const auto data = wav.data();
  std::vector<float> left;
  for (std::size_t offset = 0; offset + 8 <= data.size(); offset += 8) {
    float sample = 0;
    std::memcpy(&sample, data.data() + offset, sizeof sample);
    left.push_back(sample);
  }
  return left;
}

bool wait_for_finalised(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(path) && read_wav(path).riff_size() != 0) return true;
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

  CaptureService service([] { return std::make_unique<platform::PulseLoopbackSource>(); });
  const auto captured = dir / "captured.wav";
  ASSERT_TRUE(service.start(captured.string()).ok());
  std::this_thread::sleep_for(500ms);  // silence before the tone, to be left out
  const std::string play = "paplay --device=" + std::string(testing::kTestSink) + " " + (dir / "tone.wav").string();
  ASSERT_EQ(std::system(play.c_str()), 0);
  std::this_thread::sleep_for(500ms);  // silence after it
  service.stop();
  ASSERT_TRUE(wait_for_finalised(captured)) << "the capture thread did not finalise the file";

  const auto wav = read_wav(captured);
  EXPECT_EQ(wav.format_tag(), kFormatIeeeFloat);
  EXPECT_EQ(wav.channels(), 2);
  EXPECT_EQ(wav.sample_rate(), 48000u);
  EXPECT_EQ(wav.bits_per_sample(), 32);
  EXPECT_EQ(wav.data_size(), wav.bytes.size() - 44);

  const auto left = left_channel(wav);
  const double seconds = static_cast<double>(left.size()) / 48000.0;
  EXPECT_NEAR(seconds, kToneSeconds, 0.1) << "the silence around the tone should be absent";
  double energy = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    energy += double{left[i]} * left[i];
    if (i > 0 && (left[i - 1] < 0) != (left[i] < 0)) ++crossings;
  }
  const double rms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(left.size(), 1)));
  EXPECT_NEAR(rms, 16000.0 / 32768.0 / std::numbers::sqrt2, 0.05);
  EXPECT_NEAR(static_cast<double>(crossings) / 2.0 / seconds, kToneHz, kToneHz * 0.05);
}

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
    ASSERT_EQ(std::system((std::string("pactl set-default-sink ") + c.sink_name).c_str()), 0);

    platform::PulseLoopbackSource source;
    auto opened = source.open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    const MixFormat& format = source.mix_format();
    EXPECT_EQ(format.format_tag, c.format_tag);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samples_per_sec, c.rate);
    EXPECT_EQ(format.bits_per_sample, c.bits);
    EXPECT_EQ(format.block_align, c.channels * c.bits / 8);
  }
}

TEST(PulseCapture, OpeningFailsWithoutAServer) {
  testing::TempDir dir;
  setenv("PULSE_RUNTIME_PATH", dir.path().c_str(), 1);
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("PULSE_SERVER");

  platform::PulseLoopbackSource source;
  auto opened = source.open();
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().find("PulseAudio"), std::string::npos) << opened.error();
}

}  // namespace
}  // namespace quillo::capture
