// Console probe of the Windows capture path: records the default output device through the shared
// capture service and the WASAPI source, as the host's start and stop commands would.
//   quillo_loopback_probe OUTPUT.wav SECONDS
// Exit status 0 when the session ended without a failure, 1 when one was logged, 2 on bad use.
#include "core/capture/capture_service.hpp"
#include "core/system_audio.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 0;
  if (seconds <= 0) {
    std::cerr << "usage: quillo_loopback_probe OUTPUT.wav SECONDS\n";
    return 2;
  }
  std::atomic<bool> failed{false};
  quillo::capture::CaptureService service(quillo::make_system_audio_source, [&failed](std::string_view message) {
    std::cerr << "capture: " << message << '\n';
    failed = true;
  });
  const auto started = service.start(argv[1]);
  if (!started) {
    std::cerr << "capture: " << started.error() << '\n';
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  service.stop();
  // The capture thread finishes the file on its own within a cycle; nobody joins it.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return failed ? 1 : 0;
}
