#include "text/console.h"

#include <cstdio>

void consoleWrite(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void consoleFlush() { std::fflush(stdout); }

void consoleLine(std::string_view bytes) {
  consoleWrite(bytes);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
