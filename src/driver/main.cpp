#include <clocale>
#include <string>
#include <vector>

#include "driver/batch_run.h"
#include "driver/program_arguments.h"
#include "driver/program_environment.h"
#include "driver/reread_run.h"
#include "driver/settings.h"
#include "text/console.h"
#include "text/pause.h"

int main(int argc, char** argv) {
#ifndef _WIN32
  // The character set of the user's locale tells whether a terminal shows UTF-8. Windows needs
  // no locale; under a Chinese one a C runtime (Wine's, at least) folds GBK lead bytes in the
  // workbook library's case-blind comparison of sheet names, which then finds two alike.
  std::setlocale(LC_CTYPE, "");
#endif
  startConsole(standardOutputKind(), standardOutputFlush(), promptEchoKind(), standardErrorKind());
  const ProgramRequest request = programRequestOf(std::vector<std::string>(argv + 1, argv + argc));
  if (request == ProgramRequest::kHelp || request == ProgramRequest::kVersion) {
    consoleWrite(request == ProgramRequest::kHelp ? helpText() : versionLine() + "\n");
    consoleFlush();
    return 0;
  }
  if (request == ProgramRequest::kMistake) {
    consoleNote(usageLine());
    return kExitMistakenArguments;
  }
  ProgramEnvironment environment;
  std::vector<std::string> notices;
  std::vector<std::string> errorNotices;
  const Settings settings = readSettings(
      {.environment = [&environment](const char* name) { return environment.lookup(name); },
       .programFolder = programFolder()},
      &notices, &errorNotices);
  for (const std::string& notice : notices) consoleLine(notice);
  for (const std::string& notice : errorNotices) consoleNote(notice);
  const int status = request == ProgramRequest::kReread ? runReread(settings) : runBatch(settings);
  // A window opened for this program alone would close before its last lines are read.
  if (consoleClosesWithProgram()) pauseForKey(settings.keyWait);
  return status;
}
