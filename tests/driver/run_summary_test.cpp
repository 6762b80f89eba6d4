/*
 * Checks what a finished run reports: the Chinese summary lines from runSummaryLines and the exit
 * status from runExitStatus. Both take the pages of the run, a flag about the host and the list of
 * written files, so the tests build these by hand and compare the result with a wanted value. One
 * mixed run of five pages serves both tests, and a failing table row is told by its traced name.
 */
#include "driver/run_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "text/path_text.h"

namespace {

using Lines = std::vector<std::string>;

PageOfRun pageOf(const std::string& code, PageOutcome outcome, int64_t accepted = 0,
                 int64_t rejected = 0) {
  return {code, outcome, accepted, rejected};
}

// Two pages are downloaded and three are not, one of these read from an earlier copy. The notes
// add up over all five, the earlier page included: 7 + 3 + 0 = 10 accepted and 2 + 0 + 1 = 3
// rejected.
const std::vector<PageOfRun> kMixedRun = {
    pageOf("600000", PageOutcome::kDownloaded, 7, 2),
    pageOf("300001", PageOutcome::kEarlier, 3, 0),
    pageOf("600999", PageOutcome::kMissing),
    pageOf("../600000", PageOutcome::kUnusable),
    pageOf("000002", PageOutcome::kDownloaded, 0, 1),
};

TEST(RunSummaryLines, CountTheRunAndNameTheFilesAndTheCodesThatFailed) {
  RunFilesWritten noFiles;
  RunFilesWritten files;
  // Paths in the program's form: the file functions' UTF-8 on Windows.
  files.files = {{pathFromGbk("/home/u/eps/研报记录.csv"), true},
                 {pathFromGbk("一致预期.csv"), false},
                 {pathFromGbk("/home/u/eps/历史数据.db"), true},
                 {pathFromGbk("/home/u/eps/盈利预测.xlsx"), true}};
  files.notesNew = 4;
  std::vector<PageOfRun> manyFailed;
  std::string twentyCodes;
  for (int n = 0; n < 23; ++n) {
    const std::string code = std::to_string(600100 + n);
    manyFailed.push_back(pageOf(code, PageOutcome::kMissing));
    // The first twenty codes, 600100 to 600119, are joined by single spaces; the last three appear
    // in the wanted line as a count.
    if (n < 20) twentyCodes += (n > 0 ? " " : "") + code;
  }
  struct Case {
    std::string name;
    std::vector<PageOfRun> pages;
    bool downloading;
    RunFilesWritten files;
    Lines want;
  };
  const Case cases[] = {
      {"mixed, with a host",
       kMixedRun,
       true,
       noFiles,
       {"本次运行: 代码 5 个，下载页面 2 个，未能下载 3 个 (其中 1 个读取了以前保存的页面)；读出研报 10 "
        "条，读不出 3 条",
        "未能下载页面的代码: 300001 600999 ../600000"}},
      {"mixed, without a host: no download was tried, no codes named",
       kMixedRun,
       false,
       noFiles,
       {"本次运行: 代码 5 个，下载页面 2 个，未能下载 3 个 (其中 1 个读取了以前保存的页面)；读出研报 10 "
        "条，读不出 3 条"}},
      {"every page downloaded, the files and the new notes",
       {pageOf("600000", PageOutcome::kDownloaded, 7, 2)},
       true,
       files,
       {"本次运行: 代码 1 个，下载页面 1 个，未能下载 0 个；读出研报 7 条，读不出 2 条；数据库新增研报 4 条",
        "写出的文件: 研报记录.csv 已写入，一致预期.csv 未能写入，历史数据.db 已写入，盈利预测.xlsx 已写入"}},
      {"twenty codes named, the others counted",
       manyFailed,
       true,
       noFiles,
       {"本次运行: 代码 23 个，下载页面 0 个，未能下载 23 个 (其中 0 个读取了以前保存的页面)；读出研报 0 "
        "条，读不出 0 条",
        "未能下载页面的代码: " + twentyCodes + " (另有 3 个)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines got = runSummaryLines(c.pages, c.downloading, c.files);
    // On a mismatch the last line is also printed as UTF-8. The check for an empty result is
    // needed because back() on an empty vector is undefined.
    EXPECT_EQ(got, c.want) << gbkToUtf8(got.empty() ? "" : got.back());
  }
}

// The first that applies: a file not written, then nothing downloaded from a host, then done.
TEST(RunExitStatus, TellsWhichOfTheCasesHappened) {
  RunFilesWritten written;
  written.files = {{"eps.csv", true}};
  RunFilesWritten notWritten;
  notWritten.files = {{"eps.csv", true}, {"history.db", false}};
  // A page read from an earlier copy does not count as downloaded, so with a host this run ends
  // with 3.
  const std::vector<PageOfRun> noneDownloaded = {pageOf("600000", PageOutcome::kEarlier),
                                                 pageOf("600001", PageOutcome::kMissing)};
  struct Case {
    std::string name;
    std::vector<PageOfRun> pages;
    bool hostAsked;
    RunFilesWritten files;
    int want;
  };
  // Failed codes leave the status at 0 as long as some page was downloaded, and an empty list of
  // files is no failure.
  const Case cases[] = {
      {"some codes failed", kMixedRun, true, written, 0},
      {"no host, nothing downloaded", noneDownloaded, false, written, 0},
      {"a host, nothing downloaded", noneDownloaded, true, written, 3},
      {"a host, nothing downloaded, a file not written", noneDownloaded, true, notWritten, 1},
      {"a file not written", kMixedRun, true, notWritten, 1},
      {"nothing asked for", kMixedRun, true, RunFilesWritten{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runExitStatus(c.pages, c.hostAsked, c.files), c.want);
  }
}

}  // namespace
