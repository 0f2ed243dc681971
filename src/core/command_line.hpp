// The program's command line, the same on every platform: `--service-url URL` (or
// `--service-url=URL`) and `--help`.
#pragma once

#include "core/app.hpp"

#include <span>
#include <string>
#include <string_view>

namespace quillo {

struct CommandLine {
  enum class Outcome { Run, ShowUsage, Refuse };
  Outcome outcome = Outcome::Run;
  AppOptions options;
  std::string unknown;  // the first argument not understood, when refused
};

// `args` without the program's name; `defaults` come from the environment and are overridden by
// what the arguments say.
CommandLine parse_command_line(std::span<const std::string> args, AppOptions defaults);

// What --help prints.
std::string_view usage_text();

}  // namespace quillo
