#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "text/pause.h"

// A terminal is switched out of line mode for the read so that one key press is enough, and
// its settings are put back afterwards.
void waitForKey() {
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
