#include "text/console.h"

void consoleLine(std::string_view bytes) {
  consoleWrite(bytes);
  consoleWrite("\n");
  consoleFlush();
}
