// Runs the host's capture service over the real PulseAudio source, writing to the WAV path given.
// Beside it a thread does nothing but sleep the capture's pause over and over: what the polling
// itself costs, whatever the device delivers. On the first line of standard input it prints both
// threads' CPU time ("cpu_ns N pause_ns M"), read from /proc while they still run, stops the
// session and exits once the capture thread has finished the file.
#include "core/capture/capture_service.hpp"
#include "core/capture/capture_session.hpp"
#include "platform/linux/audio/pulse_loopback_source.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <stop_token>
#include <string>
#include <thread>

namespace {

constexpr std::string_view kCaptureThread = "quillo-capture";
constexpr std::string_view kPauseThread = "pause-only";

// The task folder of the named thread, if it runs.
std::optional<std::filesystem::path> task_named(std::string_view wanted) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == wanted) return task.path();
  }
  return std::nullopt;
}

// schedstat's first field is the time spent on a CPU, in nanoseconds.
long long cpu_ns(const std::filesystem::path& task) {
  long long ns = -1;
  std::ifstream(task / "schedstat") >> ns;
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: capture_probe OUT.wav\n";
    return 2;
  }
  quillo::capture::CaptureService service(
      [] { return std::make_unique<quillo::linux_shell::PulseLoopbackSource>(); },
      [](std::string_view message) { std::cerr << "capture: " << message << '\n'; });
  if (auto started = service.start(argv[1]); !started) {
    std::cerr << started.error() << '\n';
    return 1;
  }
  std::jthread pause_only([](std::stop_token stop) {
    pthread_setname_np(pthread_self(), kPauseThread.data());
    while (!stop.stop_requested()) std::this_thread::sleep_for(quillo::capture::kPollPause);
  });
  std::cout << "started" << std::endl;

  std::string line;
  std::getline(std::cin, line);
  const auto capture = task_named(kCaptureThread);
  const auto pause = task_named(kPauseThread);
  if (!capture || !pause) {
    std::cerr << (capture ? "the pause-only thread" : "the capture thread") << " is not running\n";
    return 1;
  }
  std::cout << "cpu_ns " << cpu_ns(*capture) << " pause_ns " << cpu_ns(*pause) << std::endl;
  service.stop();
  while (task_named(kCaptureThread)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}
