// Entry point of the Windows host: a GUI-subsystem program, so no console and no main().
#include "core/app.hpp"
#include "platform/windows/win_text.hpp"

#include <windows.h>

#include <shellapi.h>

#include <string_view>

namespace {

std::string environment_text(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return quillo::windows_shell::narrow(value);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using quillo::windows_shell::narrow;
  quillo::AppOptions options;
  options.service_url = environment_text(L"QUILLO_SERVICE_URL");

  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  constexpr std::wstring_view kServiceUrl = L"--service-url";
  for (int i = 1; args != nullptr && i < count; ++i) {
    const std::wstring_view arg = args[i];
    if (arg == kServiceUrl && i + 1 < count) {
      options.service_url = narrow(args[++i]);
    } else if (arg.starts_with(kServiceUrl) && arg.substr(kServiceUrl.size()).starts_with(L'=')) {
      options.service_url = narrow(arg.substr(kServiceUrl.size() + 1));
    } else {
      const std::wstring text = L"Unknown argument " + std::wstring(arg) + L"\nUsage: quillo [--service-url URL]";
      MessageBoxW(nullptr, text.c_str(), L"Quillo", MB_OK | MB_ICONERROR);
      LocalFree(args);
      return 2;
    }
  }
  LocalFree(args);
  return quillo::run_app(options);
}
