// Entry point of the Linux host.
#include "core/app.hpp"
#include "core/command_line.hpp"
#include "platform/linux/heap_policy.hpp"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// An unset variable becomes an empty string, because building a std::string or string_view from a
// null pointer is undefined.
const char* env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

int main(int argc, char** argv) {
  quillo::linux_shell::keep_freed_memory();
  quillo::AppOptions defaults;
  defaults.service_url = env_or_empty("QUILLO_SERVICE_URL");
  // Only the exact value 1 turns automation on; "true", "0" or an unset variable leave it off.
  defaults.automation = std::string_view(env_or_empty("QUILLO_AUTOMATION")) == "1";

  const std::vector<std::string> args(argv + 1, argv + argc);
  // The environment's values go in as the starting options, so they must be read before the
  // arguments are parsed.
  const quillo::CommandLine line = quillo::parse_command_line(args, std::move(defaults));
  switch (line.outcome) {
    case quillo::CommandLine::Outcome::ShowUsage:
      std::cout << quillo::usage_text();
      return 0;
    case quillo::CommandLine::Outcome::Refuse:
      std::cerr << "quillo: unknown argument " << line.unknown << " (try --help)\n";
      return 2;
    case quillo::CommandLine::Outcome::Run:
      break;
  }
  return quillo::run_app(line.options);
}
