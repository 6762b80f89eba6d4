// Runs the built epsharvest program the way a user would, for end-to-end tests: in a given
// working folder, with standard input empty (/dev/null, NUL on Windows), silent or a terminal
// and the given environment settings, its standard output going into a pipe, a file or to a
// terminal, and if need be ends it by force.
// The Windows test program runs epsharvest.exe from its own folder. Paths, and the values of
// the environment, are in the program's own form of paths (text/path_text.h).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramRun {
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error: the notes for people, the echo of a prompt
  int exitStatus = -1;
  long peakResidentKilobytes = 0;  // the most memory the program held in RAM at once
  bool endedByForce = false;       // the ForcedEnd ended it while it was running
};

// Where the program's standard output goes. kFile is a new file, read back once the program
// has ended. kTerminal is a pseudo-terminal that passes the bytes through untouched (no LF
// to CR LF), so the output reads as the program wrote it; there is none for the Windows
// program (see hasPseudoTerminals).
enum class OutputTo { kPipe, kFile, kTerminal };

// False where the program under test cannot be run with OutputTo::kTerminal: on Windows,
// where a console window is not a stream of bytes that a test could read back.
bool hasPseudoTerminals();

// The environment is the test's own with the given variables set over it (an empty value
// counts as unset for the locale variables and the program's settings) and every other
// EPSHARVEST_ variable removed.
ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment,
                      OutputTo outputTo = OutputTo::kPipe);

// The program ended by force (SIGKILL; TerminateProcess on Windows), as by a power cut or
// the task manager: afterMillis after `when` first holds. `when` is asked about every
// millisecond or so while the program runs.
struct ForcedEnd {
  std::function<bool()> when;
  long afterMillis = 0;
};

// How a program is started, beyond its folder and its environment.
struct ProgramStart {
  std::string program;  // the program file; empty: the built epsharvest
  // The standard streams that are one pseudo-terminal (raw: the bytes pass untouched); the
  // others are pipes, and input is empty. A terminal that shows both output and errors gives
  // what it showed as the run's output.
  bool inputOnTerminal = false;
  bool outputOnTerminal = false;
  bool errorsOnTerminal = false;
  std::string keys;  // typed at the terminal before the program starts
  // Input not on the terminal is a pipe that stays open and silent until the program ends,
  // like a console that no one types into: a key wait then waits for ever.
  bool silentInput = false;
  std::optional<ForcedEnd> forcedEnd = std::nullopt;
  // Output not on the terminal goes into a new file instead of a pipe, read back at the end.
  bool outputToFile = false;
  // The arguments after the program's name; plain words, quoted on Windows as they are.
  std::vector<std::string> arguments = {};
};

ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment,
                      const ProgramStart& start);

// The built program, which runProgram starts unless told otherwise.
std::string builtProgram();

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The text as the program writes it to a file or a pipe: on Windows each "\n" as CR LF.
std::string programLineEnds(std::string_view text);

// False where a folder without write permission still takes new files: for root, and on
// Windows, where the read-only mark of a folder does not stop anyone.
bool readOnlyFoldersRefuseFiles();

// A path as the file functions of the standard library take it: the bytes themselves on
// Linux, the characters in UTF-16 on Windows.
std::filesystem::path nativePath(const std::string& path);

// The standard library's path as a path of the program's: nativePath the other way round.
std::string pathOf(const std::filesystem::path& native);

// Writes bytes to a file as they are (no line-end translation).
void writeBytes(const std::string& path, std::string_view bytes);

// The file's bytes, or "<missing>" when it cannot be read.
std::string readBytes(const std::string& path);

// Standard error without the summary that ends a run (its lines begin "本次运行: ",
// "写出的文件: " and "未能下载页面的代码: "), for tests of other things: what else went there.
std::string errorsBesideSummary(std::string_view errors);

// GBK bytes as UTF-8, for readable failure messages only.
std::string gbkToUtf8(std::string_view gbk);
