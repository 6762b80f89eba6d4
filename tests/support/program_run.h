// Runs the built epsharvest program the way a user would, for end-to-end tests: in a given
// working folder, with standard input empty (/dev/null, NUL on Windows) and the given
// environment settings. The Windows test program runs epsharvest.exe from its own folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

struct ProgramRun {
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error, which the program never writes to
  int exitStatus = -1;
  long peakResidentKilobytes = 0;  // the most memory the program held in RAM at once
};

ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment);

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

// Writes bytes to a file as they are (no line-end translation).
void writeBytes(const std::string& path, std::string_view bytes);

// The file's bytes, or "<missing>" when it cannot be read.
std::string readBytes(const std::string& path);

// GBK bytes as UTF-8, for readable failure messages only.
std::string gbkToUtf8(std::string_view gbk);
