/*
 * Runs the capture service against scripted sound sources and reads back the WAV files it leaves
 * on disk. A test queues a script for each session it expects, calls start and stop, and waits on
 * the script's state before opening a file, because stop can answer while the session thread is
 * still finishing. The fixture also collects what the service reports through its callbacks:
 * failure messages and changes of the recording sign. Two parameterised suites cover normal
 * recordings and sessions that break after start has answered.
 */
#include "core/capture/capture_service.hpp"

#include "scratch_mount.hpp"
#include "scripted_loopback_source.hpp"
#include "temp_dir.hpp"
#include "wav_file_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace quillo::capture {
namespace {

using testing::read_wav;
using testing::ScratchMount;
using testing::Script;
using testing::ScriptedLoopbackSource;
using testing::ScriptedPacket;
using testing::TempDir;

using namespace std::chrono_literals;

// A frame is 8 bytes, so loud(480, 1) is 3840 bytes of value 1, or 10 ms at 48,000 frames per
// second. Filling a packet with one value lets a test tell from the file which packet a byte came
// from.
ScriptedPacket loud(std::size_t frames, unsigned char value) {
  return ScriptedPacket{std::vector<std::byte>(frames * 8, std::byte{value}), false};
}
// Zeroed bytes with the flag set that marks the packet as silence; loud leaves that flag off.
ScriptedPacket silent(std::size_t frames) { return ScriptedPacket{std::vector<std::byte>(frames * 8), true}; }

// Joins the packets into the bytes expected in the file's data chunk.
std::vector<unsigned char> bytes_of(const std::vector<ScriptedPacket>& packets) {
  std::vector<unsigned char> out;
  for (const auto& p : packets) {
    for (std::byte b : p.bytes) out.push_back(static_cast<unsigned char>(b));
  }
  return out;
}

// Hands out one scripted source per start, in order, and collects what the sessions logged.
class CaptureServiceTest : public ::testing::Test {
 protected:
  // Scripts are used in the order they were added, so this must be called before the start it is
  // meant for. The fixture keeps its own reference, which lets a test inspect a script after its
  // source is gone.
  std::shared_ptr<Script> add_session(std::vector<ScriptedPacket> packets = {}) {
    auto script = std::make_shared<Script>();
    script->packets.assign(packets.begin(), packets.end());
    scripts_.push_back(script);
    return script;
  }

  // Returns a copy made under the lock, since session threads may still be adding messages.
  std::vector<std::string> failures() {
    std::lock_guard lock(log_mutex_);
    return failures_;
  }

  // Waits until the service has told `count` changes of the recording sign, and answers them.
  std::vector<bool> recording_changes(std::size_t count) {
    std::unique_lock lock(log_mutex_);
    // After five seconds it returns whatever was told so far, so a missing change fails the
    // caller's comparison instead of hanging the test.
    log_changed_.wait_for(lock, 5s, [&] { return recording_.size() >= count; });
    return recording_;
  }

  // Session threads are detached: the last thing each touches here is the sign going off, so the
  // fixture may go only after that.
  void TearDown() override {
    std::unique_lock lock(log_mutex_);
    // An empty list counts as finished, which lets a test that starts no session end at once.
    log_changed_.wait_for(lock, 10s, [&] { return recording_.empty() || !recording_.back(); });
  }

  // Lets a session held back by hold_stop go on and finish its file.
  static void let_stop(Script& script) {
    {
      std::lock_guard lock(script.mutex);
      script.hold_stop = false;
    }
    script.changed.notify_all();
  }

  // Waits for the session to destroy its source. The tests open a recording only after this,
  // relying on the file being complete by then.
  static bool released(const std::shared_ptr<Script>& script) {
    return script->wait_until([](const Script& s) { return s.destroyed; });
  }

  TempDir dir_;
  std::vector<std::shared_ptr<Script>> scripts_;
  // Index of the next script and count of sources made in one. Tests read it to show that a
  // refused start did not get as far as making a source.
  std::size_t sources_made_ = 0;
  std::mutex log_mutex_;
  std::vector<std::string> failures_;
  std::condition_variable log_changed_;
  std::vector<bool> recording_;
  // Declared last, so it is built after the scripts, mutex and lists that its callbacks use, and
  // destroyed before them. A start with no script left makes at() throw instead of reading past
  // the end.
  CaptureService service_{[this] { return std::make_unique<ScriptedLoopbackSource>(scripts_.at(sources_made_++)); },
                          [this](std::string_view message) {
                            std::lock_guard lock(log_mutex_);
                            failures_.emplace_back(message);
                          },
                          [this](bool recording) {
                            // Notified under the lock, so a waiter that sees the change cannot end
                            // the fixture while this still touches it.
                            std::lock_guard lock(log_mutex_);
                            recording_.push_back(recording);
                            log_changed_.notify_all();
                          }};
};

// What is played and what should land in the file are listed separately because silent packets are
// not written.
struct RecordingCase {
  const char* name;
  std::vector<ScriptedPacket> packets;
  std::vector<ScriptedPacket> written;
};

// GoogleTest finds this by its name and prints the case's name instead of a dump of the struct's
// bytes.
void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class CaptureRecording : public CaptureServiceTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(CaptureRecording, WritesTheSoundPlayedUntilStopIntoACompleteFile) {
  const RecordingCase& c = GetParam();
  auto script = add_session(c.packets);
  const std::string path = (dir_ / "capture.wav").string();

  auto started = service_.start(path);
  ASSERT_TRUE(started.ok());
  EXPECT_EQ(started.value(), path);
  // Stopping earlier could cut off packets that were not yet taken. With no packets the condition
  // holds at once.
  ASSERT_TRUE(script->wait_until([&](const Script& s) { return s.released == c.packets.size(); }));
  service_.stop();
  ASSERT_TRUE(released(script));

  EXPECT_TRUE(script->stopped);
  const auto wav = read_wav(path);
  const auto expected = bytes_of(c.written);
  // For SoundPlayed, 480 + 480 + 7 = 967 frames give 7736 data bytes, so the file has 7780 and the
  // RIFF size, which leaves out the first eight bytes, is 7772.
  ASSERT_EQ(wav.bytes.size(), 44 + expected.size());
  EXPECT_EQ(wav.riff_size(), 36 + expected.size());
  EXPECT_EQ(wav.data_size(), expected.size());
  EXPECT_EQ(wav.format_tag(), kFormatIeeeFloat);
  EXPECT_EQ(wav.channels(), 2);
  EXPECT_EQ(wav.sample_rate(), 48000u);
  EXPECT_EQ(wav.data(), expected);
  EXPECT_TRUE(failures().empty());
}

// In SilenceIsClosedUp 1920 frames are played but only the 960 loud ones are kept, with no gap
// where the silence was. The last argument turns each case's name into the test's name, so names
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sessions, CaptureRecording,
    ::testing::Values(RecordingCase{"NothingPlayed", {}, {}},
                      RecordingCase{"SoundPlayed", {loud(480, 1), loud(480, 2), loud(7, 3)},
                                    {loud(480, 1), loud(480, 2), loud(7, 3)}},
                      RecordingCase{"SilenceIsClosedUp", {loud(480, 1), silent(480), silent(480), loud(480, 2)},
                                    {loud(480, 1), loud(480, 2)}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CaptureServiceTest, SecondStartIsRefusedWhileCapturing) {
  auto first = add_session();
  ASSERT_TRUE(service_.start((dir_ / "first.wav").string()).ok());

  auto second = service_.start((dir_ / "second.wav").string());
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Already capturing");
  // Only the first session made a source. Together with the missing second file below, this shows
  // that the refusal has no side effects.
  EXPECT_EQ(sources_made_, 1u);

  service_.stop();
  ASSERT_TRUE(released(first));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "first.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "second.wav"));
}

TEST_F(CaptureServiceTest, StopWithoutStartAnswersAfterTheGracePeriod) {
  const auto before = std::chrono::steady_clock::now();
  service_.stop();
  // Only the lower bound is checked, so a slow machine cannot fail the test. The steady clock is
  // immune to changes of the system time.
  EXPECT_GE(std::chrono::steady_clock::now() - before, kStopGrace);
  EXPECT_EQ(sources_made_, 0u);
}

TEST_F(CaptureServiceTest, RestartRightAfterStopGivesTwoCompleteFiles) {
  auto first = add_session({loud(480, 1)});
  auto second = add_session({loud(240, 2)});

  ASSERT_TRUE(service_.start((dir_ / "a.wav").string()).ok());
  ASSERT_TRUE(first->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  // Starts without waiting for the first session to be released, so both may be alive at once. The
  // two files must still keep their own 3840 and 1920 bytes.
  ASSERT_TRUE(service_.start((dir_ / "b.wav").string()).ok());
  ASSERT_TRUE(second->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  ASSERT_TRUE(released(first));
  ASSERT_TRUE(released(second));

  EXPECT_EQ(read_wav(dir_ / "a.wav").data(), bytes_of({loud(480, 1)}));
  EXPECT_EQ(read_wav(dir_ / "a.wav").data_size(), 480u * 8);
  EXPECT_EQ(read_wav(dir_ / "b.wav").data(), bytes_of({loud(240, 2)}));
  EXPECT_EQ(read_wav(dir_ / "b.wav").data_size(), 240u * 8);
}

// A stop answers before its thread has finished the file; a start on the same file waits for that
// thread instead of writing the file alongside it.
TEST_F(CaptureServiceTest, StartOnAFileStillBeingFinishedWaitsForIt) {
  auto first = add_session({loud(480, 1)});
  // Keeps the first session from finishing after its stop has answered, so the file is still in
  // use when the second start arrives.
  first->hold_stop = true;
  auto second = add_session({loud(240, 2)});
  const std::string path = (dir_ / "same.wav").string();

  ASSERT_TRUE(service_.start(path).ok());
  ASSERT_TRUE(first->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  // This start is expected to block, so it runs on a thread of its own while the test holds the
  // first session. The 300 ms must stay shorter than kSameFileWait, or the start would already
  // have given up.
  auto restarted = std::async(std::launch::async, [&] { return service_.start(path); });
  EXPECT_EQ(restarted.wait_for(300ms), std::future_status::timeout) << "the start did not wait";
  let_stop(*first);
  ASSERT_EQ(restarted.get().value(), path);
  ASSERT_TRUE(released(first));
  ASSERT_TRUE(second->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  ASSERT_TRUE(released(second));

  const auto wav = read_wav(path);
  // The second recording is the shorter one, 1920 bytes against 3840, so leftovers of the first
  // would show in the file size.
  EXPECT_EQ(wav.bytes.size(), 44u + 240 * 8);
  EXPECT_EQ(wav.data_size(), 240u * 8);
  EXPECT_EQ(wav.data(), bytes_of({loud(240, 2)}));
}

TEST_F(CaptureServiceTest, StartOnAFileThatStaysBusyIsRefusedAndLeavesTheStateIdle) {
  auto stuck = add_session();
  stuck->hold_stop = true;
  const std::string path = (dir_ / "busy.wav").string();
  ASSERT_TRUE(service_.start(path).ok());
  service_.stop();

  const auto before = std::chrono::steady_clock::now();
  auto refused = service_.start(path);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kFileStillFinishing);
  // The refusal must come only after the full wait, not at the first sight of the busy file.
  EXPECT_GE(std::chrono::steady_clock::now() - before, kSameFileWait);

  // Added only now: the refused start had no script to draw on, so it has to be turned away before
  // a source is made. Starting on another file then shows that the refusal did not leave the
  // service marked as capturing.
  auto other = add_session();
  EXPECT_TRUE(service_.start((dir_ / "other.wav").string()).ok());
  service_.stop();
  // The held session has to be let go before the test ends, because TearDown waits for the
  // recording sign to go off.
  let_stop(*stuck);
  EXPECT_TRUE(released(stuck));
  EXPECT_TRUE(released(other));
}

// The sign is on while any session thread lives, also while a stopped one finishes its file.
TEST_F(CaptureServiceTest, RecordingSignLastsFromTheFirstSessionToTheEndOfTheLast) {
  auto first = add_session();
  first->hold_stop = true;
  auto second = add_session();
  ASSERT_TRUE(service_.start((dir_ / "a.wav").string()).ok());
  EXPECT_EQ(recording_changes(1), std::vector<bool>{true});
  service_.stop();
  // The second session begins while the first is still held, so the two overlap and the sign has
  // no reason to go off in between.
  ASSERT_TRUE(service_.start((dir_ / "b.wav").string()).ok());
  let_stop(*first);
  ASSERT_TRUE(released(first));
  service_.stop();
  ASSERT_TRUE(released(second));
  // The whole list is compared, so a flicker between the sessions would show up as extra entries.
  EXPECT_EQ(recording_changes(2), (std::vector<bool>{true, false}));
}

TEST_F(CaptureServiceTest, RelativePathLandsInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  auto script = add_session({loud(10, 1)});

  auto started = service_.start("relative.wav");
  ASSERT_TRUE(script->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  ASSERT_TRUE(released(script));
  // The file is looked up through dir_ once the old directory is back, which ties its place to the
  // directory that was current at the start.
  std::filesystem::current_path(previous);

  ASSERT_TRUE(started.ok());
  // The path comes back as it was given, not made absolute.
  EXPECT_EQ(started.value(), "relative.wav");
  EXPECT_EQ(read_wav(dir_ / "relative.wav").data_size(), 80u);
}

TEST_F(CaptureServiceTest, ParallelStartsAcceptExactlyOne) {
  // One script is enough because only one of the eight starts may get as far as making a source.
  auto script = add_session();
  std::vector<std::string> answers(8);
  {
    // The threads join at the end of this block, so all answers are in before they are counted.
    // Each thread writes only its own slot, which needs no lock.
    std::vector<std::jthread> callers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      callers.emplace_back([&, i] {
        auto started = service_.start((dir_ / ("p" + std::to_string(i) + ".wav")).string());
        answers[i] = started.ok() ? "accepted" : started.error();
      });
    }
  }
  EXPECT_EQ(std::count(answers.begin(), answers.end(), "accepted"), 1);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), "Already capturing"), 7);
  service_.stop();
  EXPECT_TRUE(released(script));
}

// A full disk loses packets, not the file: what landed is kept in whole frames, the loss is logged
// once, and packets written after space returns stay frame-aligned.
TEST_F(CaptureServiceTest, FullDiskKeepsWholeFramesAndGoesOnWhenSpaceReturns) {
  ScratchMount disk(dir_ / "small-disk", 64 * 1024, ScratchMount::Access::ReadWrite);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  // Half of the disk is taken, so the recording runs out of room after about 32 KiB.
  const auto filler = disk / "filler.bin";
  std::ofstream(filler, std::ios::binary) << std::string(32 * 1024, 'x');

  auto script = add_session();
  const auto path = disk / "meeting.wav";
  ASSERT_TRUE(service_.start(path.string()).ok());
  // Feeds numbered packets to the running session and waits until they are taken. Numbering starts
  // at 1 and goes on without gaps, so the last value equals the total handed out: 20 after the
  // first call, 24 after the second.
  auto play = [&](unsigned char first, unsigned char last) {
    {
      std::lock_guard lock(script->mutex);
      // The counter is wider than a byte, so the loop would end even if last were 255.
      for (unsigned value = first; value <= last; ++value) script->packets.push_back(loud(480, static_cast<unsigned char>(value)));
    }
    ASSERT_TRUE(script->wait_until([last](const Script& s) { return s.handed_out == last; }));
  };
  play(1, 20);  // 75 KiB: far more than fits
  std::filesystem::remove(filler);
  play(21, 24);  // 15 KiB into the space that came back
  service_.stop();
  ASSERT_TRUE(released(script));

  const auto wav = read_wav(path);
  // The header must describe what is really in the file, although many packets were lost on the
  // way.
  EXPECT_EQ(wav.riff_size(), wav.bytes.size() - 8);
  EXPECT_EQ(wav.data_size(), wav.bytes.size() - 44);
  ASSERT_EQ(wav.data_size() % 8, 0u) << "a broken frame was left behind";
  // Every frame comes whole from one packet, and packets appear in the order they were played.
  const auto data = wav.data();
  unsigned char previous = 0;
  // Steps through the file in 8-byte frames. Since a packet is filled with its own number, a frame
  // with two values would mean a write cut in mid-frame, and a falling number would mean packets
  // out of order.
  for (std::size_t frame = 0; frame < data.size(); frame += 8) {
    const unsigned char value = data[frame];
    ASSERT_TRUE(std::all_of(data.begin() + frame, data.begin() + frame + 8, [&](unsigned char b) { return b == value; }))
        << "frame " << frame / 8 << " mixes two packets";
    ASSERT_GE(value, previous);
    previous = value;
  }
  // Nothing lost would mean 24 * 3840 = 92,160 bytes, more than the whole 64 KiB disk.
  EXPECT_LT(data.size(), 24u * 3840) << "the disk should have lost some packets";
  EXPECT_EQ(previous, 24) << "the packets after the space came back should have landed";
  const auto logged = failures();
  // Several packets were lost, but the session may report it only once, and the message has to
  // name the file.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(path.string()), std::string::npos) << logged[0];
}

// A session that fails after start has answered ends quietly: the device is released, what was
// captured is kept in a finalised file, and the state waits for the stop, after which a new start
// captures normally.
struct FailureCase {
  const char* name;
  // Runs after the path is chosen and before the start, and can change either the script or the
  // path. A plain function pointer suffices because the lambdas capture nothing.
  void (*arrange)(Script&, std::string& path);
  bool file_expected;
  // Sound bytes after the 44-byte header; looked at only when a file is expected.
  std::size_t bytes_kept;
  // This case needs a real mount, and the test is skipped where one cannot be made.
  bool on_read_only_disk = false;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailedSession : public CaptureServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedSession, EndsItsThreadAndLeavesTheStateUsable) {
  const FailureCase& c = GetParam();
  // Each packet is 100 frames of 8 bytes, so 800 bytes.
  auto broken = add_session({loud(100, 1), loud(100, 2), loud(100, 3)});
  std::string path = (dir_ / "broken.wav").string();
  // Lives until the end of the test body, so the disk stays mounted while the session uses it and
  // the results are checked.
  std::optional<ScratchMount> disk;
  if (c.on_read_only_disk) {
    disk.emplace(dir_ / "read-only", 64 * 1024, ScratchMount::Access::ReadOnly);
    if (!disk->mounted()) GTEST_SKIP() << disk->why_not();
    path = (*disk / "broken.wav").string();
  }
  c.arrange(*broken, path);

  auto started = service_.start(path);
  ASSERT_TRUE(started.ok());
  // No stop was called: the session must notice the failure and release its source by itself.
  ASSERT_TRUE(released(broken));
  EXPECT_EQ(failures().size(), 1u);
  EXPECT_EQ(std::filesystem::exists(path), c.file_expected);
  if (c.file_expected) {
    const auto wav = read_wav(path);
    EXPECT_EQ(wav.bytes.size(), 44 + c.bytes_kept);
    EXPECT_EQ(wav.data_size(), c.bytes_kept);
  }

  // The thread is gone, yet the service still counts as capturing until stop is called, so a start
  // in between is refused.
  EXPECT_EQ(service_.start((dir_ / "refused.wav").string()).error(), "Already capturing");
  service_.stop();

  // The script for the next session is added after that refusal, which must not have made a
  // source.
  auto healthy = add_session({loud(50, 9)});
  ASSERT_TRUE(service_.start((dir_ / "next.wav").string()).ok());
  ASSERT_TRUE(healthy->wait_until([](const Script& s) { return s.released == 1; }));
  service_.stop();
  ASSERT_TRUE(released(healthy));
  EXPECT_EQ(read_wav(dir_ / "next.wav").data(), bytes_of({loud(50, 9)}));
}

// In the first four cases nothing is captured and no file may be left behind. The last two break
// after two of the three packets are in the file, and 2 * 800 = 1600 bytes must survive in a
// finished file.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSession,
    ::testing::Values(FailureCase{"DeviceDoesNotOpen", [](Script& s, std::string&) { s.fail_open = true; }, false, 0},
                      FailureCase{"FileCannotBeCreated",
                                  [](Script&, std::string& path) { path += "/missing-folder/x.wav"; }, false, 0},
                      FailureCase{"DiskIsReadOnly", [](Script&, std::string&) {}, false, 0, true},
                      FailureCase{"UnusableMixFormat", [](Script& s, std::string&) { s.format.channels = 0; }, false,
                                  0},
                      FailureCase{"DeviceBreaksMidway", [](Script& s, std::string&) { s.break_after = 2; }, true,
                                  1600},
                      FailureCase{"ReleaseFails", [](Script& s, std::string&) { s.fail_release_at = 1; }, true,
                                  1600}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillo::capture
