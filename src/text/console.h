// Console output of the whole program, to standard output, and the notes for the person at
// the console (a summary, a refusal of a setting) to standard error. A file or a pipe gets the
// GBK bytes as they are; a terminal that shows Unicode (on Linux one whose locale is UTF-8, on
// Windows a console window) gets the same text converted, so that Chinese reads right.
// On a terminal or console window a line end is "\n" followed by a flush, so a user watching
// a long run sees each line at once; a file or a pipe takes the text in blocks, one write for
// all the text between two flushes.
#pragma once

#include <optional>
#include <string_view>

// What standard output shows: the GBK bytes themselves, or the characters they stand for.
enum class ConsoleKind { kBytes, kUnicode };

// When the text goes out: at every line end, or only when consoleFlush asks for it.
enum class ConsoleFlush { kEachLine, kWhenAsked };

// What standard output is now. On Linux, a terminal counts as Unicode when the character set
// of the locale that main chose with setlocale(LC_CTYPE, "") is UTF-8.
ConsoleKind standardOutputKind();

// What standard error is now, as standardOutputKind tells it for standard output.
ConsoleKind standardErrorKind();

// Each line for a terminal or console window, which a person may be watching; when asked for
// a file or a pipe.
ConsoleFlush standardOutputFlush();

// Where a prompt shows besides standard output: on standard error, as that shows text, when
// standard output goes to a file or a pipe while standard input and standard error are the
// user's terminal or console window, so that a user who redirected the output sees what the
// program waits for; nowhere else otherwise.
std::optional<ConsoleKind> promptEchoKind();

// How the functions below write from now on; main says it once, before anything is written.
// Until then they write the bytes as they are, flushing each line, and prompts to standard
// output alone. Text for a Unicode terminal always goes out line by line. errorKind is what
// standard error shows.
void startConsole(ConsoleKind kind, ConsoleFlush flush = ConsoleFlush::kEachLine,
                  std::optional<ConsoleKind> promptEcho = std::nullopt,
                  ConsoleKind errorKind = ConsoleKind::kBytes);

// Writes the bytes, without a line end. A lead byte at their very end waits for the next
// write, which may bring the second half of its character.
void consoleWrite(std::string_view bytes);

// Sends all the text written so far on, in one write where standard output takes blocks:
// for a prompt that stands without a line end, and at the end of each part of a run. What is
// still held when the program ends goes out then.
void consoleFlush();

// Writes a prompt, which stands without a line end while it waits, and flushes it; standard
// error shows it too when the console was started with a prompt echo.
void consolePrompt(std::string_view bytes);

// Ends the line of a prompt that has been answered, wherever the prompt shows.
void consolePromptEnd();

// Writes the bytes, then "\n", then flushes standard output when it takes each line. A lead
// byte left alone at the end of the line shows as one replacement mark on a Unicode terminal.
void consoleLine(std::string_view bytes);

// Writes a line of whole characters for the person at the console to standard error, after
// all that standard output holds has gone out, so that both streams into one file keep their
// order. Standard output stays as it would be without it.
void consoleNote(std::string_view bytes);

// While one lives, the lines for standard output go nowhere; standard error and prompts stay:
// for work whose steps print lines that are not for the person at the console, such as the
// re-read of a history, which decodes thousands of stored items.
class StandardOutputSilence {
 public:
  StandardOutputSilence();
  ~StandardOutputSilence();
  StandardOutputSilence(const StandardOutputSilence&) = delete;
  StandardOutputSilence& operator=(const StandardOutputSilence&) = delete;
};

// True when the program is the only process of its console window and writes to it, as when
// it was started by a double-click: the window closes the moment the program ends.
bool consoleClosesWithProgram();
