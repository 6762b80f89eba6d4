#include "text/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/saved_bytes.h"
#include "text/gbk_conversion.h"

namespace {

struct Piece {
  std::string bytes;
  bool endsLine;  // written with consoleLine, else with consoleWrite
};

// Writes the pieces to a console of the given kind and gives what reached standard output.
std::string written(ConsoleKind kind, const std::vector<Piece>& pieces) {
  startConsole(kind);
  testing::internal::CaptureStdout();
  for (const Piece& piece : pieces) {
    if (piece.endsLine) {
      consoleLine(piece.bytes);
    } else {
      consoleWrite(piece.bytes);
      consoleFlush();
    }
  }
  std::string out = testing::internal::GetCapturedStdout();
  startConsole(ConsoleKind::kBytes);
  return out;
}

// A Unicode terminal shows the same characters however the text was cut into writes; a
// file or a pipe gets the bytes as they were written.
TEST(Console, ShowsWholeCharactersOnATerminalAndBytesElsewhere) {
  struct Case {
    std::string name;
    std::vector<Piece> pieces;
    std::u8string wantOnTerminal;
  };
  const Case cases[] = {
      {"a line", {{"2017年EPS────", true}}, u8"2017年EPS────\n"},
      {"a character cut between two writes", {{"2017\xC4", false}, {"\xEA", true}}, u8"2017年\n"},
      {"cut characters in a row",
       {{"\xC4", false}, {"\xEA\xC4", false}, {"\xEA", true}},
       u8"年年\n"},
      {"a lead byte whose pair is whole is not held",
       {{"\xC4\xC4", false}, {"\xEA", true}},
       u8"哪\uFFFD\n"},
      {"half a character at the end of a line", {{"利润\xC4", true}}, u8"利润\uFFFD\n"},
      {"a held byte that the line end leaves alone", {{"a\xC4", false}, {"", true}}, u8"a\uFFFD\n"},
      {"half a character before a line feed", {{"a\xC4\nb", false}, {"", true}}, u8"a\uFFFD\nb\n"},
      {"a prompt, then the line end after the key",
       {{"请按任意键继续. . .", false}, {"", true}},
       u8"请按任意键继续. . .\n"},
      {"bad bytes", {{"\xFF\x80\x01", true}}, u8"\uFFFD€\x01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (const Piece& piece : c.pieces) bytes += piece.bytes + (piece.endsLine ? "\n" : "");
    EXPECT_EQ(written(ConsoleKind::kBytes, c.pieces), bytes);
    // A Windows console window is written with WriteConsoleW, past the captured stream.
#ifndef _WIN32
    EXPECT_EQ(written(ConsoleKind::kUnicode, c.pieces), utf8(c.wantOnTerminal));
#endif
  }
}

// Standard output keeps its bytes whatever the echo; standard error shows the prompt only when
// main started the console with an echo, as that stream shows text.
TEST(Console, APromptShowsOnStandardErrorTooWhenEchoed) {
  const std::string prompt = "请按任意键继续. . .";
  struct Case {
    std::string name;
    std::optional<ConsoleKind> echo;
    std::string wantOnErrors;
  };
  const Case cases[] = {
      {"no echo", std::nullopt, ""},
      {"echo of the bytes", ConsoleKind::kBytes, prompt + "\n"},
#ifndef _WIN32
      {"echo on a unicode terminal", ConsoleKind::kUnicode, utf8(u8"请按任意键继续. . .\n")},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startConsole(ConsoleKind::kBytes, c.echo);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    consolePrompt(prompt);
    consolePromptEnd();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string output = testing::internal::GetCapturedStdout();
    startConsole(ConsoleKind::kBytes);
    EXPECT_EQ(output, prompt + "\n");
    EXPECT_EQ(errors, c.wantOnErrors);
  }
}

}  // namespace
