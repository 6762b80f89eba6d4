#include <cstdio>

#include "text/console.h"

void consoleWrite(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void consoleFlush() { std::fflush(stdout); }

// A terminal outlives the programs started in it.
bool consoleClosesWithProgram() { return false; }
