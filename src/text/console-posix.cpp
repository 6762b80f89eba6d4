/*
 * Sends text out by two routes: blocks go straight to the descriptor with write, and converted
 * text goes through the C stream as UTF-8. A stream counts as Unicode only when it is a terminal
 * and the locale's character set is UTF-8, so files and pipes get the GBK bytes.
 */
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/console_output.h"
#include "text/gbk_conversion.h"

namespace {

bool hasUtf8Locale() { return std::string_view(nl_langinfo(CODESET)) == "UTF-8"; }

}  // namespace

void putBlock(std::string_view bytes) {
  // write bypasses the C stream's buffer, so text still held there must leave first or it would
  // come out after this block.
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed pipe or a full disk: the text has nowhere to go
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void putCharacters(std::string_view gbk, StandardStream to) {
  putBytes(gbkToUtf8(gbk, CutCharacter::kReplace), to);
}

ConsoleKind standardOutputKind() {
  return isatty(STDOUT_FILENO) && hasUtf8Locale() ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

ConsoleKind standardErrorKind() {
  return isatty(STDERR_FILENO) && hasUtf8Locale() ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

std::optional<ConsoleKind> promptEchoKind() {
  if (isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) {
    return std::nullopt;
  }
  return hasUtf8Locale() ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

ConsoleFlush standardOutputFlush() {
  return isatty(STDOUT_FILENO) ? ConsoleFlush::kEachLine : ConsoleFlush::kWhenAsked;
}

// A terminal outlives the programs started in it.
bool consoleClosesWithProgram() { return false; }
