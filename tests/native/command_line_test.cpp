/*
 * Runs parse_command_line over argument lists, starting from defaults that stand for the
 * environment, and checks the outcome with the field that belongs to it: options for Run, unknown
 * for Refuse.
 */
#include "core/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillo {
namespace {

using Outcome = CommandLine::Outcome;

// The environment gives the defaults; the arguments override them.
TEST(CommandLine, ReadsTheServiceUrlAndStopsAtHelpOrAnUnknownArgument) {
  // An empty value after "=" replaces the default, and the last of several URLs wins. Reading
  // stops at the first deciding argument: "--help" hides a later "--bogus", and the reverse order
  // refuses. A final "--service-url" with no value is refused under its own name.
  const struct {
    std::vector<std::string> args;
    Outcome outcome;
    std::string service_url;  // when run
    std::string unknown;      // when refused
  } cases[] = {
      {{}, Outcome::Run, "https://env.example.com", ""},
      {{"--service-url", "http://127.0.0.1:8080"}, Outcome::Run, "http://127.0.0.1:8080", ""},
      {{"--service-url=http://127.0.0.1:8080"}, Outcome::Run, "http://127.0.0.1:8080", ""},
      {{"--service-url="}, Outcome::Run, "", ""},
      {{"--service-url=a", "--service-url", "b"}, Outcome::Run, "b", ""},
      {{"--help"}, Outcome::ShowUsage, "", ""},
      {{"--service-url", "x", "--help", "--bogus"}, Outcome::ShowUsage, "", ""},
      {{"--service-url"}, Outcome::Refuse, "", "--service-url"},
      {{"--service-urlx"}, Outcome::Refuse, "", "--service-urlx"},
      {{"--bogus", "--help"}, Outcome::Refuse, "", "--bogus"},
      {{"-h"}, Outcome::Refuse, "", "-h"},
  };
  for (const auto& c : cases) {
    const std::string label = ::testing::PrintToString(c.args);
    AppOptions defaults;
    defaults.service_url = "https://env.example.com";
    // No argument here touches this, so it shows that other defaults survive parsing.
    defaults.automation = true;
    const CommandLine line = parse_command_line(c.args, defaults);
    EXPECT_EQ(line.outcome, c.outcome) << label;
    if (c.outcome == Outcome::Run) {
      EXPECT_EQ(line.options.service_url, c.service_url) << label;
      EXPECT_TRUE(line.options.automation) << label;
    }
    if (c.outcome == Outcome::Refuse) {
      EXPECT_EQ(line.unknown, c.unknown) << label;
    }
  }
}

}  // namespace
}  // namespace quillo
