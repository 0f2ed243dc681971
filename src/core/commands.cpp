/*
 * Connects the page's commands to the capture service. Start and stop are registered for a worker
 * and the platform query for the main thread; a failed check or start becomes an Error that
 * carries the message on.
 */
#include "core/commands.hpp"

#include "core/capture_path.hpp"
#include "core/platform_name.hpp"

namespace quillo {

using nlohmann::json;

// The handlers keep `capture` by reference, so it must outlive the bridge's use of them.
void add_commands(Bridge& bridge, capture::CaptureService& capture) {
  bridge.add({"get_platform", RunsOn::MainThread, {},
              [](const json&) -> Result<json> { return json(std::string(kPlatformName)); }});
  bridge.add({"start_system_audio_capture", RunsOn::Worker, {"path"},
              [&capture](const json& args) -> Result<json> {
                // Throws when "path" is absent or not a string.
                std::string path = args.at("path").get<std::string>();
                if (Status allowed = check_capture_path(path); !allowed) return Error{allowed.error()};
                auto started = capture.start(std::move(path));
                if (!started) return Error{started.error()};
                return json(std::move(started).value());
              }});
  bridge.add({"stop_system_audio_capture", RunsOn::Worker, {}, [&capture](const json&) -> Result<json> {
                capture.stop();
                return json(nullptr);
              }});
}

}  // namespace quillo
