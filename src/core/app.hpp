// Start-up of the host: registers everything the shell needs, in order, then runs it.
#pragma once

#include <string>

namespace quillo {

struct AppOptions {
  std::string service_url;  // overrides the configured one when not empty
  bool automation = false;
};

// Main thread. Answers the process's exit code.
int run_app(const AppOptions& options);

}  // namespace quillo
