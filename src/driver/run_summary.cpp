/*
 * Turns the outcomes of the pages and files into the summary's lines and an exit status. The lines
 * come from templates whose marks take numbers in turn: countsOf adds up the pages for the first
 * line, and failedCodesLine walks them again in list order. Nothing is printed here; the caller
 * receives strings and a number.
 */
#include "driver/run_summary.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/path_text.h"

namespace {

// Each "%" takes the next number; no GBK byte is "%".
constexpr std::string_view kSummaryCounts = "本次运行: 代码 % 个，下载页面 % 个，未能下载 % 个";
constexpr std::string_view kSummaryEarlier = " (其中 % 个读取了以前保存的页面)";
constexpr std::string_view kSummaryNotes = "；读出研报 % 条，读不出 % 条";
constexpr std::string_view kSummaryNewNotes = "；数据库新增研报 % 条";
constexpr std::string_view kSummaryFiles = "写出的文件: ";
constexpr std::string_view kFileWritten = " 已写入";
constexpr std::string_view kFileNotWritten = " 未能写入";
constexpr std::string_view kFileSeparator = "，";
constexpr std::string_view kSummaryFailedCodes = "未能下载页面的代码: ";
constexpr std::string_view kSummaryOtherCodes = " (另有 % 个)";

// The text with its "%" marks filled with the numbers in turn.
std::string filled(std::string_view text, std::initializer_list<int64_t> numbers) {
  std::string out;
  auto next = numbers.begin();
  for (const char c : text) {
    // A "%" beyond the last number is copied as it stands, so next is not read past the end. " (另有
    // % 个)" with {5} gives " (另有 5 个)".
    if (c == '%' && next != numbers.end()) {
      out += std::to_string(*next++);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// downloaded and notDownloaded together make up the number of pages; earlier is a part of
// notDownloaded and must not be added to them.
struct Counts {
  int64_t downloaded = 0;
  int64_t earlier = 0;
  int64_t notDownloaded = 0;  // earlier ones too, and codes that cannot name a page file
  int64_t accepted = 0;
  int64_t rejected = 0;
};

Counts countsOf(const std::vector<PageOfRun>& pages) {
  Counts counts;
  for (const PageOfRun& page : pages) {
    if (page.outcome == PageOutcome::kDownloaded) {
      ++counts.downloaded;
    } else {
      ++counts.notDownloaded;
    }
    // The comparison adds 1 or 0. Two pages downloaded, one read from an earlier run and one
    // missing give downloaded 2, notDownloaded 2 and earlier 1.
    counts.earlier += page.outcome == PageOutcome::kEarlier;
    // Notes are added whatever the page's outcome, so those read from an earlier page count as
    // well.
    counts.accepted += page.notesAccepted;
    counts.rejected += page.notesRejected;
  }
  return counts;
}

std::string countsLine(const std::vector<PageOfRun>& pages, const RunFilesWritten& files) {
  const Counts counts = countsOf(pages);
  std::string line = filled(kSummaryCounts, {static_cast<int64_t>(pages.size()), counts.downloaded,
                                             counts.notDownloaded});
  // Depends on the pages not downloaded and not on the earlier ones, so it may well say that 0 of
  // them were read from before.
  if (counts.notDownloaded > 0) line += filled(kSummaryEarlier, {counts.earlier});
  line += filled(kSummaryNotes, {counts.accepted, counts.rejected});
  // Tests whether there is a number, not whether it is above zero: a stored run without new notes
  // still shows 0.
  if (files.notesNew) line += filled(kSummaryNewNotes, {*files.notesNew});
  return line;
}

std::string filesLine(const RunFilesWritten& files) {
  std::string line(kSummaryFiles);
  for (size_t i = 0; i < files.files.size(); ++i) {
    const RunFile& file = files.files[i];
    if (i > 0) line.append(kFileSeparator);
    // Cuts the folder off by its length, separator included, so that "c:/out/a.csv" is shown as
    // "a.csv".
    const std::string name = file.path.substr(folderOfPath(file.path).size());
    line.append(displayPath(name)).append(file.written ? kFileWritten : kFileNotWritten);
  }
  return line;
}

std::string failedCodesLine(const std::vector<PageOfRun>& pages) {
  std::string line(kSummaryFailedCodes);
  size_t named = 0;
  int64_t others = 0;
  for (const PageOfRun& page : pages) {
    if (page.outcome == PageOutcome::kDownloaded) continue;
    // Past the limit, codes are counted and no longer named: 23 failures give 20 codes and " (另有 3
    // 个)".
    if (named == kSummaryCodes) {
      ++others;
      continue;
    }
    if (named > 0) line.push_back(' ');
    line.append(page.code);
    ++named;
  }
  if (others > 0) line += filled(kSummaryOtherCodes, {others});
  return line;
}

}  // namespace

int runExitStatus(const std::vector<PageOfRun>& pages, bool hostAsked,
                  const RunFilesWritten& files) {
  // An unwritten file outranks failed downloads: a run with both ends with kExitFileNotWritten.
  if (!files.all()) return kExitFileNotWritten;
  const bool noneDownloaded = std::none_of(pages.begin(), pages.end(), [](const PageOfRun& page) {
    return page.outcome == PageOutcome::kDownloaded;
  });
  // Without a host nothing was asked to be downloaded, so a run that only read stored pages ends
  // as done.
  return hostAsked && noneDownloaded ? kExitNothingDownloaded : kExitDone;
}

std::vector<std::string> runSummaryLines(const std::vector<PageOfRun>& pages, bool downloading,
                                         const RunFilesWritten& files) {
  std::vector<std::string> lines = {countsLine(pages, files)};
  if (!files.files.empty()) lines.push_back(filesLine(files));
  // A run without downloads names no codes here; its first line still counts the pages as not
  // downloaded.
  if (downloading && countsOf(pages).notDownloaded > 0) lines.push_back(failedCodesLine(pages));
  return lines;
}
