/*
 * Sets the terminal's title with escape sequences on standard error, flushed at once. The first
 * show saves the old title on the terminal's stack and restore takes it back, with shown_ keeping
 * the two in balance.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/console.h"
#include "text/console_output.h"
#include "text/console_title.h"
#include "text/gbk_conversion.h"

namespace {

constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kTitleStart = "\x1b]2;";
constexpr std::string_view kTitleEnd = "\x07";

bool isDumbTerminal() {
  const char* term = std::getenv("TERM");
  return term && std::string_view(term) == "dumb";
}

void putSequence(std::string_view bytes) {
  putBytes(bytes, StandardStream::kError);
  std::fflush(stderr);
}

}  // namespace

ConsoleTitle::ConsoleTitle()
    : usable_(isatty(STDERR_FILENO) && !isDumbTerminal()),
      utf8_(standardErrorKind() == ConsoleKind::kUnicode) {}

void ConsoleTitle::show(std::string_view gbk) {
  if (!usable_) return;
  std::string title = utf8_ ? gbkToUtf8(gbk, CutCharacter::kDrop) : std::string(gbk);
  // A control byte would end the sequence early and the rest would show as text.
  for (char& c : title) {
    // This cannot damage a multi-byte character: UTF-8 uses bytes from 0x80 up there, and a GBK
    // trail byte is at least 0x40 and not 0x7F.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  // Pushing on every show would leave titles on the stack after the single pop.
  std::string sequence(shown_ ? "" : kPushTitle);
  sequence.append(kTitleStart).append(title).append(kTitleEnd);
  putSequence(sequence);
  shown_ = true;
}

void ConsoleTitle::restore() {
  if (!shown_) return;
  putSequence(kPopTitle);
  shown_ = false;
}
