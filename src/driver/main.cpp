#include <clocale>
#include <string>
#include <vector>

#include "driver/batch_run.h"
#include "driver/program_environment.h"
#include "driver/settings.h"
#include "text/console.h"
#include "text/pause.h"

int main() {
  // The character set of the user's locale tells whether a terminal shows UTF-8.
  std::setlocale(LC_CTYPE, "");
  startConsole(standardOutputKind(), standardOutputFlush(), promptEchoKind());
  ProgramEnvironment environment;
  std::vector<std::string> notices;
  const Settings settings = readSettings(
      {.environment = [&environment](const char* name) { return environment.lookup(name); },
       .programFolder = programFolder()},
      &notices);
  for (const std::string& notice : notices) consoleLine(notice);
  const int status = runBatch(settings);
  // A window opened for this program alone would close before its last lines are read.
  if (consoleClosesWithProgram()) pauseForKey(settings.keyWait);
  return status;
}
