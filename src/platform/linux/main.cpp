// Entry point of the Linux host.
#include "core/app.hpp"
#include "platform/linux/heap_policy.hpp"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

const char* env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

int main(int argc, char** argv) {
  quillo::linux_shell::keep_freed_memory();
  quillo::AppOptions options;
  options.service_url = env_or_empty("QUILLO_SERVICE_URL");
  options.automation = std::string_view(env_or_empty("QUILLO_AUTOMATION")) == "1";

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--service-url" && i + 1 < argc) {
      options.service_url = argv[++i];
    } else if (arg.starts_with("--service-url=")) {
      options.service_url = arg.substr(std::strlen("--service-url="));
    } else if (arg == "--help") {
      std::cout << "usage: quillo [--service-url URL]\n"
                   "  QUILLO_SERVICE_URL  the same, from the environment\n";
      return 0;
    } else {
      std::cerr << "quillo: unknown argument " << arg << " (try --help)\n";
      return 2;
    }
  }
  return quillo::run_app(options);
}
