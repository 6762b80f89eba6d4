// The built program against a loopback server over the bundled example and over generated
// pages, its whole output compared with the known output in tests/driver/golden (GBK, LF line
// ends, the server's address written as HOST and the run's folder as FOLDER), with standard
// output into a pipe and into a file, at the default number of jobs and at one. The Windows
// program must give the same bytes with CR LF line ends, and store the same page files.
// With EPSHARVEST_WRITE_GOLDEN=1 in its environment, the Linux test writes what the program
// printed into the known-output files instead, for a change that is meant to alter them; the
// change of every line is then to be read in the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/loopback_server.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "text/string_helpers.h"
#include "text/text_file.h"

namespace {

const std::string kSourceFolder = EPSHARVEST_SOURCE_DIR;

struct Case {
  std::string name;
  std::string codeList;
  std::map<std::string, std::string> pages;  // by code, as stored: CR LF line ends
  std::string goldenFile;
};

// The server sends each page with LF line ends, which the download writes back as CR LF.
ScriptedReply servePage(const std::map<std::string, std::string>& pages,
                        const std::string& requestHead) {
  const auto found = pages.find(requestedCode(requestHead));
  if (found == pages.end()) return notFoundReply();
  return pageReply(fromCrLf(found->second));
}

Case bundledExample() {
  const std::string folder = kSourceFolder + "/examples/";
  return {"examples",
          readBytes(folder + "codes.txt"),
          {{"600000", readBytes(folder + "stk600000.txt")},
           {"000002", readBytes(folder + "stk000002.txt")}},
          "examples.txt"};
}

Case generatedPages() {
  Case generated{"generated pages", "", {}, "generated.txt"};
  const char* codes[] = {"600000", "000002", "300001", "601318"};
  for (uint64_t seed = 0; seed < 4; ++seed) {
    generated.codeList += std::string(codes[seed]) + "\r\n";
    generated.pages[codes[seed]] = toCrLf(generatePage(25, seed + 1));
  }
  generated.codeList += "600999\r\n";  // the server has no page for it
  return generated;
}

bool writingGolden() {
  const char* value = std::getenv("EPSHARVEST_WRITE_GOLDEN");
  return value && std::string_view(value) == "1" && programLineEnds("\n") == "\n";
}

struct Way {
  std::string name;
  OutputTo outputTo;
  std::string jobs;  // empty: the default
};

// Each way of running gives the same bytes.
const Way kWays[] = {
    {"into a pipe", OutputTo::kPipe, ""},
    {"into a file", OutputTo::kFile, ""},
    {"into a pipe, one job", OutputTo::kPipe, "1"},
    {"into a file, one job", OutputTo::kFile, "1"},
};

void expectKnownOutput(const Case& c, const Way& way) {
  TemporaryFolder folder;
  writeBytes(folder.file("codes.txt"), c.codeList);
  LoopbackServer server([&c](const std::string& head) { return servePage(c.pages, head); });

  const ProgramRun done = runProgram(folder.path(),
                                     {{"EPSHARVEST_CODES", folder.file("codes.txt")},
                                      {"EPSHARVEST_PAGES", folder.file("stk")},
                                      {"EPSHARVEST_HOST", server.host()},
                                      {"EPSHARVEST_JOBS", way.jobs},
                                      {"no_proxy", "127.0.0.1"}},
                                     way.outputTo);

  const std::string goldenPath = kSourceFolder + "/tests/driver/golden/" + c.goldenFile;
  if (writingGolden() && &way == &kWays[0]) {
    std::string printed = done.output;
    replaceAll(printed, server.host(), "HOST");
    replaceAll(printed, folder.path(), "FOLDER");
    writeBytes(goldenPath, printed);
  }
  std::string want = readBytes(goldenPath);
  replaceAll(want, "HOST", server.host());
  replaceAll(want, "FOLDER", folder.path());
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output, programLineEnds(want)) << "got:\n"
                                                << gbkToUtf8(done.output) << "\nwant:\n"
                                                << gbkToUtf8(want);
  for (const auto& [code, stored] : c.pages) {
    EXPECT_EQ(readBytes(folder.file("stk" + code + ".txt")), stored) << code;
  }
}

TEST(KnownOutput, TheExampleAndGeneratedPagesGiveTheKnownOutputAndPageFiles) {
  for (const Case& c : {bundledExample(), generatedPages()}) {
    for (const Way& way : kWays) {
      SCOPED_TRACE(c.name + ", " + way.name);
      expectKnownOutput(c, way);
    }
  }
}

}  // namespace
