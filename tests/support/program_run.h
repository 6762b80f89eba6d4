// Runs the built epsharvest program the way a user would, for end-to-end tests: in a given
// working folder, with standard input empty (/dev/null, NUL on Windows) and the given
// environment settings, its standard output going into a pipe, a file or to a terminal. The
// Windows test program runs epsharvest.exe from its own folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct ProgramRun {
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error, which the program never writes to
  int exitStatus = -1;
  long peakResidentKilobytes = 0;  // the most memory the program held in RAM at once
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

// A GBK path as the file functions of the platform take it: the bytes themselves on Linux,
// the characters in UTF-16 on Windows.
std::filesystem::path nativePath(const std::string& gbkPath);

// Writes bytes to a file as they are (no line-end translation).
void writeBytes(const std::string& path, std::string_view bytes);

// The file's bytes, or "<missing>" when it cannot be read.
std::string readBytes(const std::string& path);

// GBK bytes as UTF-8, for readable failure messages only.
std::string gbkToUtf8(std::string_view gbk);
