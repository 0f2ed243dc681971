#include "core/commands.hpp"

#include "core/platform_name.hpp"

namespace quillo {
namespace {

// The capture service arrives with the system-audio capture; until then the page hears so
// plainly instead of a pretend success.
auto not_available(std::string name) {
  return [name = std::move(name)](const nlohmann::json&) -> Result<nlohmann::json> {
    return Error{name + ": not available yet"};
  };
}

}  // namespace

void add_commands(Bridge& bridge) {
  bridge.add({"get_platform", RunsOn::MainThread, {},
              [](const nlohmann::json&) -> Result<nlohmann::json> {
                return nlohmann::json(std::string(kPlatformName));
              }});
  bridge.add({"start_system_audio_capture", RunsOn::Worker, {"path"},
              not_available("start_system_audio_capture")});
  bridge.add({"stop_system_audio_capture", RunsOn::Worker, {},
              not_available("stop_system_audio_capture")});
}

}  // namespace quillo
