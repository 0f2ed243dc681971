/*
 * Builds the options in one left-to-right pass over the defaults, so a later service URL replaces
 * an earlier one. The pass stops at the first --help or unknown argument, and the options read up
 * to there stay in the result.
 */
#include "core/command_line.hpp"

#include <utility>

namespace quillo {
namespace {

constexpr std::string_view kServiceUrl = "--service-url";

}  // namespace

CommandLine parse_command_line(std::span<const std::string> args, AppOptions defaults) {
  CommandLine line{.outcome = CommandLine::Outcome::Run, .options = std::move(defaults), .unknown = {}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // As the last argument, with no value after it, the flag fails both URL tests and is refused
    // as unknown.
    if (arg == kServiceUrl && i + 1 < args.size()) {
      line.options.service_url = args[++i];
    } else if (arg.starts_with(kServiceUrl) && arg.substr(kServiceUrl.size()).starts_with('=')) {
      line.options.service_url = arg.substr(kServiceUrl.size() + 1);
    } else if (arg == "--help") {
      line.outcome = CommandLine::Outcome::ShowUsage;
      return line;
    } else {
      line.outcome = CommandLine::Outcome::Refuse;
      line.unknown = arg;
      return line;
    }
  }
  return line;
}

std::string_view usage_text() {
  return "usage: quillo [--service-url URL]\n"
         "  QUILLO_SERVICE_URL  the same, from the environment\n";
}

}  // namespace quillo
