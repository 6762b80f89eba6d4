#include <windows.h>

#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/gbk_conversion.h"

namespace {

constexpr DWORD kMaxChunk = 8192;

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// A console window shows UTF-16 the same whatever its code page is.
bool writeToConsole(HANDLE console, std::string_view gbk) {
  const std::u16string text = gbkToUtf16(gbk, CutCharacter::kReplace);
  std::u16string_view left = text;
  while (!left.empty()) {
    const DWORD chunk = left.size() < kMaxChunk ? static_cast<DWORD>(left.size()) : kMaxChunk;
    DWORD written = 0;
    if (!WriteConsoleW(console, left.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    left.remove_prefix(written);
  }
  return true;
}

}  // namespace

// Standard output is in text mode: redirected, each "\n" reaches the file or pipe as CR LF.
void consoleWrite(std::string_view bytes) {
  if (bytes.empty()) return;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (isConsole(output)) {
    std::fflush(stdout);
    if (writeToConsole(output, bytes)) return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void consoleFlush() { std::fflush(stdout); }

bool consoleClosesWithProgram() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1 && isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}
