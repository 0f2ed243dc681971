#include "platform/windows/win_text.hpp"

#include <cstdio>

namespace quillo::windows_shell {

// The code is padded to eight digits: E_FAIL reads "0x80004005", which with its null fits the
// buffer.
std::string hresult_failure(std::string_view what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(what) + " failed (" + code + ")";
}

}  // namespace quillo::windows_shell
