// Runs the host's capture service over the real PulseAudio source, writing to the WAV path given.
// On the first line of standard input it prints the capture thread's CPU time ("cpu_ns N"), read
// from /proc while the thread still runs, stops the session and exits once the thread has
// finished the file.
#include "core/capture/capture_service.hpp"
#include "platform/linux/audio/pulse_loopback_source.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr std::string_view kThreadName = "quillo-capture";

// The task folder of the capture thread, if it runs.
std::optional<std::filesystem::path> capture_task() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == kThreadName) return task.path();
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
  std::cout << "started" << std::endl;

  std::string line;
  std::getline(std::cin, line);
  const auto task = capture_task();
  if (!task) {
    std::cerr << "the capture thread is not running\n";
    return 1;
  }
  std::cout << "cpu_ns " << cpu_ns(*task) << std::endl;
  service.stop();
  while (capture_task()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}
