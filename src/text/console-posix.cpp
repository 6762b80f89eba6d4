#include <langinfo.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/console_output.h"
#include "text/gbk_conversion.h"

void putBytes(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void putCharacters(std::string_view gbk) { putBytes(gbkToUtf8(gbk, CutCharacter::kReplace)); }

ConsoleKind standardOutputKind() {
  const bool utf8Locale = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  return isatty(STDOUT_FILENO) && utf8Locale ? ConsoleKind::kUnicode : ConsoleKind::kBytes;
}

// A terminal outlives the programs started in it.
bool consoleClosesWithProgram() { return false; }
