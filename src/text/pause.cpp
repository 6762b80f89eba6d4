#include "text/pause.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "text/console.h"
#endif

namespace {

#ifndef _WIN32
constexpr std::string_view kPausePrompt = "请按任意键继续. . .";

// Reads one byte; a terminal is switched out of line mode for the read so that one key
// press is enough, and its settings are put back afterwards.
void readOneByte() {
  termios saved{};
  const bool isTerminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (isTerminal) {
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
  if (isTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
#endif

}  // namespace

void pauseForKey() {
#ifdef _WIN32
  std::system("pause");
#else
  consoleWrite(kPausePrompt);
  consoleFlush();
  readOneByte();
  consoleLine("");
#endif
}
