/*
 * Checks that the argument list maps to one request by exact, case-sensitive match, with anything
 * else a mistake, and that the help text keeps in step with the settings and the version line.
 */
#include "driver/program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/settings.h"

namespace {

TEST(ProgramArguments, OneKnownArgumentOrNone) {
  struct Case {
    std::vector<std::string> arguments;
    ProgramRequest request;
  };
  const Case cases[] = {
      {{}, ProgramRequest::kBatchRun},
      {{"--help"}, ProgramRequest::kHelp},
      {{"--version"}, ProgramRequest::kVersion},
      {{"--reread"}, ProgramRequest::kReread},
      {{"--Help"}, ProgramRequest::kMistake},
      {{"-h"}, ProgramRequest::kMistake},
      {{""}, ProgramRequest::kMistake},
      {{"600000"}, ProgramRequest::kMistake},
      {{"--help", "--version"}, ProgramRequest::kMistake},
      {{"--reread", "history.db"}, ProgramRequest::kMistake},
  };
  for (const Case& c : cases) {
    // An empty list has no element 0 to name.
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments[0]);
    EXPECT_EQ(programRequestOf(c.arguments), c.request);
  }
}

// Every setting the program reads has its line in the help.
TEST(ProgramArguments, TheHelpNamesEverySetting) {
  const std::string help = helpText();
  for (std::string_view name : knownSettingNames()) {
    SCOPED_TRACE(std::string(name));
    // The space after the name keeps EPSHARVEST_CSV from being found in a line for
    // EPSHARVEST_CSV_ENCODING.
    EXPECT_NE(help.find("\n  " + std::string(name) + " "), std::string::npos);
  }
  // versionLine() must come without a line end.
  EXPECT_EQ(help.substr(0, help.find('\n')), versionLine());
}

}  // namespace
