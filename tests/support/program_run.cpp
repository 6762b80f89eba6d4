/*
 * Test helpers that sit around a run of the program: clearing up its folder, moving whole files in
 * and out as bytes, and picking apart what it printed. File paths go through nativePath before a
 * stream opens them. The runProgram here starts nothing itself; it turns an OutputTo into a
 * ProgramStart and hands over to the overload that takes one.
 */
#include "support/program_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/gbk_conversion.h"

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Without write permission the folder's entries could not be deleted, so the owner's rights come
  // back first. The error_code overloads keep a failure from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(nativePath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
  std::ifstream file(nativePath(path), std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string errorsBesideSummary(std::string_view errors) {
  static const std::string_view kSummaryStarts[] = {
      "本次运行: ", "写出的文件: ", "未能下载页面的代码: "};
  std::string left;
  for (size_t from = 0; from < errors.size();) {
    size_t end = errors.find('\n', from);
    // The line keeps its line feed, so "a\nb" is read as "a\n" and "b", and the kept lines join up
    // unchanged.
    end = end == std::string_view::npos ? errors.size() : end + 1;
    const std::string_view line = errors.substr(from, end - from);
    bool summary = false;
    for (const std::string_view start : kSummaryStarts)
      summary = summary || line.starts_with(start);
    if (!summary) left += line;
    from = end;
  }
  return left;
}

std::string gbkToUtf8(std::string_view gbk) { return gbkToUtf8(gbk, CutCharacter::kReplace); }

ProgramRun runProgram(const std::string& workingFolder,
                      const std::map<std::string, std::string>& environment, OutputTo outputTo) {
  ProgramStart start;
  start.outputOnTerminal = outputTo == OutputTo::kTerminal;
  start.outputToFile = outputTo == OutputTo::kFile;
  return runProgram(workingFolder, environment, start);
}
