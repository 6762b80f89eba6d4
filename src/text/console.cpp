#include "text/console.h"

#include <cstdio>
#include <optional>
#include <string>

#include "text/console_output.h"
#include "text/console_pieces.h"

namespace {

// A text this long goes out on its own, after what is held, rather than being copied behind
// it: the accepted lines of a whole run, a page of many rejected notes.
constexpr size_t kLongText = 64 * 1024;

// Standard output is one stream for the whole process, and the two halves of a character may
// come from writes in different units, so what the stream is, the byte it holds back and the
// block of text not yet sent live beside the stream, once, rather than in every caller.
struct Console {
  ConsoleKind kind = ConsoleKind::kBytes;
  ConsoleFlush flush = ConsoleFlush::kEachLine;
  ConsolePieces pieces;
  std::string block;  // bytes written since the last flush, while they wait to be asked for
  std::optional<ConsoleKind> promptEcho;  // how standard error shows a prompt, if it does
  ConsoleKind errorKind = ConsoleKind::kBytes;
  int silences = 0;  // standard output takes nothing while any lives

  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { sendBlock(); }

  bool holdsBlocks() const {
    return kind == ConsoleKind::kBytes && flush == ConsoleFlush::kWhenAsked;
  }

  void sendBlock() {
    if (block.empty()) return;
    putBlock(block);
    block.clear();
  }
};

Console& console() {
  static Console theConsole;
  return theConsole;
}

void putText(std::string_view bytes, bool endsLine) {
  Console& out = console();
  if (out.silences > 0) return;
  if (out.holdsBlocks() && bytes.size() >= kLongText) {
    out.sendBlock();
    putBlock(bytes);
  } else if (out.holdsBlocks()) {
    out.block.append(bytes);
  } else if (out.kind == ConsoleKind::kBytes) {
    putBytes(bytes);
  } else {
    putCharacters(endsLine ? out.pieces.endLine(bytes) : out.pieces.write(bytes));
  }
}

// Prompts and notes are whole characters, so nothing is held back for standard error.
void putError(std::string_view bytes, ConsoleKind kind) {
  if (kind == ConsoleKind::kBytes) {
    putBytes(bytes, StandardStream::kError);
  } else {
    putCharacters(bytes, StandardStream::kError);
  }
  std::fflush(stderr);
}

void echoPrompt(std::string_view bytes) {
  const std::optional<ConsoleKind> echo = console().promptEcho;
  if (echo) putError(bytes, *echo);
}

}  // namespace

// Through the C runtime's stream on both platforms; on Windows standard output is in text
// mode, so that redirected, each "\n" reaches the file or pipe as CR LF.
void putBytes(std::string_view bytes, StandardStream to) {
  if (!bytes.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), to == StandardStream::kOutput ? stdout : stderr);
  }
}

void startConsole(ConsoleKind kind, ConsoleFlush flush, std::optional<ConsoleKind> promptEcho,
                  ConsoleKind errorKind) {
  Console& out = console();
  out.sendBlock();
  out.kind = kind;
  out.flush = flush;
  out.promptEcho = promptEcho;
  out.errorKind = errorKind;
}

void consoleWrite(std::string_view bytes) { putText(bytes, false); }

void consoleFlush() {
  console().sendBlock();
  std::fflush(stdout);
}

void consoleLine(std::string_view bytes) {
  putText(bytes, true);
  putText("\n", true);
  if (!console().holdsBlocks()) std::fflush(stdout);
}

void consolePrompt(std::string_view bytes) {
  consoleWrite(bytes);
  consoleFlush();
  echoPrompt(bytes);
}

void consoleNote(std::string_view bytes) {
  consoleFlush();
  putError(std::string(bytes) + "\n", console().errorKind);
}

void consolePromptEnd() {
  consoleLine("");
  echoPrompt("\n");
}

StandardOutputSilence::StandardOutputSilence() { ++console().silences; }

StandardOutputSilence::~StandardOutputSilence() { --console().silences; }
