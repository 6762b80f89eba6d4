#include "text/console.h"

#include <cstdio>
#include <string>

#include "text/console_output.h"
#include "text/console_pieces.h"

namespace {

// Standard output is one stream for the whole process, and the two halves of a character may
// come from writes in different units, so what the stream is and the byte it holds back
// live beside the stream, once, rather than in every caller.
struct Console {
  ConsoleKind kind = ConsoleKind::kBytes;
  ConsolePieces pieces;
  std::optional<ConsoleKind> promptEcho;
};

Console& console() {
  static Console theConsole;
  return theConsole;
}

void putText(std::string_view bytes, bool endsLine) {
  Console& out = console();
  if (out.kind == ConsoleKind::kBytes) return putBytes(bytes);
  putCharacters(endsLine ? out.pieces.endLine(bytes) : out.pieces.write(bytes));
}

// A prompt is whole characters, so nothing is held back for standard error.
void echoPrompt(std::string_view bytes) {
  const std::optional<ConsoleKind> echo = console().promptEcho;
  if (!echo) return;
  if (*echo == ConsoleKind::kBytes) {
    putBytes(bytes, StandardStream::kError);
  } else {
    putCharacters(bytes, StandardStream::kError);
  }
  std::fflush(stderr);
}

}  // namespace

void startConsole(ConsoleKind kind, std::optional<ConsoleKind> promptEcho) {
  console().kind = kind;
  console().promptEcho = promptEcho;
}

void consoleWrite(std::string_view bytes) { putText(bytes, false); }

void consoleFlush() { std::fflush(stdout); }

void consoleLine(std::string_view bytes) {
  putText(bytes, true);
  putText("\n", true);
  std::fflush(stdout);
}

void consolePrompt(std::string_view bytes) {
  consoleWrite(bytes);
  consoleFlush();
  echoPrompt(bytes);
}

void consolePromptEnd() {
  consoleLine("");
  echoPrompt("\n");
}
