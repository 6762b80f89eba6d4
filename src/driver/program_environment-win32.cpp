#include <windows.h>

#include <string>

#include "driver/program_environment.h"
#include "text/path_text.h"

// The process's own environment, in UTF-16, not the C runtime's copy in the ANSI code page.
const char* ProgramEnvironment::lookup(const char* name) {
  const std::string_view ascii(name);
  const std::wstring wideName(ascii.begin(), ascii.end());
  std::wstring value(64, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    if (length < value.size()) {
      value.resize(length);
      break;
    }
    value.resize(length);  // the size it needs, its terminating NUL included
  }
  std::string& kept = values_[name];
  kept = pathFromUtf16(std::u16string(value.begin(), value.end()));
  return kept.c_str();
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return folderOfPath(pathFromUtf16(std::u16string(path.begin(), path.end())));
    }
    path.resize(path.size() * 2);  // the name was cut to fit
  }
}
