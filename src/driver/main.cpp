#include <clocale>

#include "driver/batch_run.h"
#include "driver/program_environment.h"
#include "driver/settings.h"
#include "text/console.h"
#include "text/pause.h"

int main() {
  // The character set of the user's locale tells whether a terminal shows UTF-8.
  std::setlocale(LC_CTYPE, "");
  startConsole(standardOutputKind(), standardOutputFlush());
  ProgramEnvironment environment;
  const Settings settings =
      readSettings([&environment](const char* name) { return environment.lookup(name); });
  runBatch(settings);
  // A window opened for this program alone would close before its last lines are read.
  if (consoleClosesWithProgram()) pauseForKey();
  return 0;
}
