#include <windows.h>

#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/console_pieces.h"
#include "text/gbk_conversion.h"

namespace {

constexpr DWORD kMaxChunk = 8192;

// Standard output is one stream for the whole process, and the two halves of a character may
// come from writes in different units, so what the stream is and the byte it holds back
// live beside the stream, once, rather than in every caller.
struct Console {
  ConsoleKind kind = ConsoleKind::kBytes;
  ConsolePieces pieces;
};

Console& console() {
  static Console theConsole;
  return theConsole;
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Standard output is in text mode: redirected, each "\n" reaches the file or pipe as CR LF.
void put(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// A console window shows UTF-16 the same whatever its code page is.
void putOnConsole(std::string_view gbk) {
  const std::u16string text = gbkToUtf16(gbk, CutCharacter::kReplace);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::u16string_view left = text;
  while (!left.empty()) {
    const DWORD chunk = left.size() < kMaxChunk ? static_cast<DWORD>(left.size()) : kMaxChunk;
    DWORD written = 0;
    if (!WriteConsoleW(output, left.data(), chunk, &written, nullptr) || written == 0) return;
    left.remove_prefix(written);
  }
}

void putText(std::string_view bytes, bool endsLine) {
  Console& out = console();
  if (out.kind == ConsoleKind::kBytes) return put(bytes);
  const std::string whole = endsLine ? out.pieces.endLine(bytes) : out.pieces.write(bytes);
  putOnConsole(whole);
}

}  // namespace

ConsoleKind standardOutputKind() {
  return isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

void startConsole(ConsoleKind kind) { console().kind = kind; }

void consoleWrite(std::string_view bytes) { putText(bytes, false); }

void consoleFlush() { std::fflush(stdout); }

void consoleLine(std::string_view bytes) {
  putText(bytes, true);
  if (console().kind == ConsoleKind::kUnicode) {
    putOnConsole("\n");
  } else {
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

bool consoleClosesWithProgram() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1 && isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}
