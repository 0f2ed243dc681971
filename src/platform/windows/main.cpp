// Entry point of the Windows host: a GUI-subsystem program, so no console and no main(); what the
// command line asks to show appears in a message box.
#include "core/app.hpp"
#include "core/command_line.hpp"
#include "platform/windows/win_text.hpp"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

using quillo::narrow;
using quillo::widen;

// Returns an empty string both for an unset variable and for one set to nothing.
std::string environment_text(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  // The first call counts the terminating null, the second does not: for "abc" size is 4, and this
  // trims the value to 3, so no null ends up in the text.
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return narrow(value);
}

std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> texts;
  // Starts at 1 to skip the program name; a failed split leaves args null and gives an empty list.
  for (int i = 1; args != nullptr && i < count; ++i) texts.push_back(narrow(args[i]));
  // The strings share one block with the pointer array, so a single call frees them all, after
  // they have been copied.
  LocalFree(args);
  return texts;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  quillo::AppOptions defaults;
  defaults.service_url = environment_text(L"QUILLO_SERVICE_URL");

  const quillo::CommandLine line = quillo::parse_command_line(arguments(), std::move(defaults));
  switch (line.outcome) {
    case quillo::CommandLine::Outcome::ShowUsage:
      MessageBoxW(nullptr, widen(quillo::usage_text()).c_str(), L"Quillo", MB_OK | MB_ICONINFORMATION);
      return 0;
    case quillo::CommandLine::Outcome::Refuse: {
      const std::string text = "Unknown argument " + line.unknown + "\n" + std::string(quillo::usage_text());
      MessageBoxW(nullptr, widen(text).c_str(), L"Quillo", MB_OK | MB_ICONERROR);
      // Differs from the 0 of the usage case, so a calling script can tell a refused argument.
      return 2;
    }
    case quillo::CommandLine::Outcome::Run:
      break;
  }
  return quillo::run_app(line.options);
}
