// A private PulseAudio server with one null sink as the default, for tests that need real sound.
// It lives in its own runtime folder, reached through PULSE_RUNTIME_PATH, and is ended with the
// object.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillo::capture::testing {

inline constexpr const char* kTestSink = "quillo_test";

inline bool program_on_path(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class PulseTestServer {
 public:
  // Points this process (and the commands it runs) at a server in `folder`, then starts it.
  explicit PulseTestServer(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::create_directories(folder / "home");
    setenv("PULSE_RUNTIME_PATH", (folder / "runtime").c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    unsetenv("PULSE_SERVER");

    std::vector<std::string> args{"pulseaudio",
                                  "-n",
                                  "--daemonize=no",
                                  "--exit-idle-time=-1",
                                  "--disable-shm=yes",
                                  "--log-target=stderr",
                                  "--log-level=error",
                                  "--load=module-native-protocol-unix",
                                  std::string("--load=module-null-sink sink_name=") + kTestSink +
                                      " format=float32le rate=48000 channels=2"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    started_ = posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), environ) == 0;
  }

  ~PulseTestServer() { stop(); }

  // Ends the server now, as a crash or a logout would for the programs using it.
  void stop() {
    if (!started_) return;
    started_ = false;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

  PulseTestServer(const PulseTestServer&) = delete;
  PulseTestServer& operator=(const PulseTestServer&) = delete;

  // Plays a WAV file into the test sink in the background; the player ends with the server.
  void play_in_background(const std::filesystem::path& wav) {
    ASSERT_EQ(std::system(("paplay --device=" + std::string(kTestSink) + " '" + wav.string() + "' &").c_str()), 0);
  }

  // Waits for the server to answer and makes the test sink the default; false if it never did.
  bool ready() {
    if (!started_) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::system("pactl info >/dev/null 2>&1") != 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::system((std::string("pactl set-default-sink ") + kTestSink).c_str()) == 0;
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

}  // namespace quillo::capture::testing
