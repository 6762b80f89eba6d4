/*
 * Puts the notices about doubtful code lines and a newly made page folder on standard error. Both
 * functions only inform: they return nothing and do not stop the run.
 */
#include "driver/run_start.h"

#include <string_view>

#include "text/console.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kUnlikeCodeNoticeStart = "代码表第 ";
constexpr std::string_view kUnlikeCodeNoticeEnd = " 行不像股票代码: ";
constexpr std::string_view kMoreUnlikeCodesNoticeStart = "代码表中另有 ";
constexpr std::string_view kMoreUnlikeCodesNoticeEnd = " 行不像股票代码";
constexpr std::string_view kPagesFolderNotice = "已新建页面文件夹: ";

}  // namespace

void noteUnlikeCodeLines(const std::vector<UnlikeCodeLine>& lines) {
  for (size_t i = 0; i < lines.size() && i < kUnlikeLinesShown; ++i) {
    consoleNote(std::string(kUnlikeCodeNoticeStart) + std::to_string(lines[i].lineNumber) +
                std::string(kUnlikeCodeNoticeEnd) + lines[i].text);
  }
  // With 25 such lines, 20 are shown in full and this one counts the other 5; with exactly 20 it
  // is left out.
  if (lines.size() > kUnlikeLinesShown) {
    consoleNote(std::string(kMoreUnlikeCodesNoticeStart) +
                std::to_string(lines.size() - kUnlikeLinesShown) +
                std::string(kMoreUnlikeCodesNoticeEnd));
  }
}

void makePagesFolder(const std::string& pageFilePrefix) {
  const std::string folder = folderOfPath(pageFilePrefix);
  // A prefix without a folder part leaves nothing to make, and the substr below needs at least one
  // character to drop.
  if (folder.empty()) return;
  // Only a folder made just now is announced; one that could not be made passes without a word
  // here.
  if (makeFolders(folder) != FolderMade::kMade) return;
  // The folder as a user names it, without the separator at its end.
  consoleNote(std::string(kPagesFolderNotice) +
              displayPath(std::string_view(folder).substr(0, folder.size() - 1)));
}
