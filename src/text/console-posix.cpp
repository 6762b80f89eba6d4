#include <langinfo.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/console_pieces.h"
#include "text/gbk_conversion.h"

namespace {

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

void put(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void putText(std::string_view bytes, bool endsLine) {
  Console& out = console();
  if (out.kind == ConsoleKind::kBytes) return put(bytes);
  const std::string whole = endsLine ? out.pieces.endLine(bytes) : out.pieces.write(bytes);
  put(gbkToUtf8(whole, CutCharacter::kReplace));
}

}  // namespace

ConsoleKind standardOutputKind() {
  const bool utf8Locale = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  return isatty(STDOUT_FILENO) && utf8Locale ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

void startConsole(ConsoleKind kind) { console().kind = kind; }

void consoleWrite(std::string_view bytes) { putText(bytes, false); }

void consoleFlush() { std::fflush(stdout); }

void consoleLine(std::string_view bytes) {
  putText(bytes, true);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A terminal outlives the programs started in it.
bool consoleClosesWithProgram() { return false; }
