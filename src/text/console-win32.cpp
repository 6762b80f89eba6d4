/*
 * Sends text out by two routes: blocks go through the C runtime's descriptor, and converted text
 * goes as UTF-16 to WriteConsoleW, which works only on a console handle. The answers about kind,
 * flush and prompts therefore rest on isConsole, and a redirected stream gets the bytes.
 */
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/console_output.h"
#include "text/gbk_conversion.h"

namespace {

constexpr DWORD kMaxChunk = 8192;

// GetConsoleMode fails for a file or a pipe, so its success is the test; the mode itself is not
// used.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

// The C runtime's own write keeps the text mode, and so the CR LF line ends.
void putBlock(std::string_view bytes) {
  std::fflush(stdout);
  const int descriptor = _fileno(stdout);
  while (!bytes.empty()) {
    // _write reports its count as an int, so a larger piece could not be answered for.
    const unsigned chunk = bytes.size() < INT_MAX ? static_cast<unsigned>(bytes.size()) : INT_MAX;
    const int n = _write(descriptor, bytes.data(), chunk);
    if (n <= 0) return;  // a closed pipe or a full disk: the text has nowhere to go
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// A console window shows UTF-16 the same whatever its code page is.
void putCharacters(std::string_view gbk, StandardStream to) {
  const std::u16string text = gbkToUtf16(gbk, CutCharacter::kReplace);
  const HANDLE output =
      GetStdHandle(to == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  std::u16string_view left = text;
  while (!left.empty()) {
    const DWORD chunk = left.size() < kMaxChunk ? static_cast<DWORD>(left.size()) : kMaxChunk;
    DWORD written = 0;
    // A success that wrote nothing also ends the loop, which would otherwise never advance.
    if (!WriteConsoleW(output, left.data(), chunk, &written, nullptr) || written == 0) return;
    left.remove_prefix(written);
  }
}

ConsoleKind standardOutputKind() {
  return isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

ConsoleKind standardErrorKind() {
  return isConsole(GetStdHandle(STD_ERROR_HANDLE)) ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

ConsoleFlush standardOutputFlush() {
  return isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) ? ConsoleFlush::kEachLine
                                                    : ConsoleFlush::kWhenAsked;
}

std::optional<ConsoleKind> promptEchoKind() {
  if (isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) || !isConsole(GetStdHandle(STD_INPUT_HANDLE)) ||
      !isConsole(GetStdHandle(STD_ERROR_HANDLE))) {
    return std::nullopt;
  }
  return ConsoleKind::kUnicode;
}

bool consoleClosesWithProgram() {
  DWORD processes[2] = {};
  // Two slots are enough to tell one process from more; a failed call gives 0, which also counts
  // as not alone.
  return GetConsoleProcessList(processes, 2) == 1 && isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}
