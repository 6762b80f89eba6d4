// What a run says at its end, for a user who comes back to a long run and for a scheduler: a
// summary on standard error (how many codes, pages and notes, which files were written, which
// codes' pages could not be downloaded) and the program's exit status.
#pragma once

#include <string>
#include <vector>

#include "driver/run_files.h"
#include "store/run_store.h"

// The exit statuses, of which the first that applies is the run's.
inline constexpr int kExitNoCodes = 2;         // the code list cannot be read or holds no code
inline constexpr int kExitFileNotWritten = 1;  // a file or the database asked for was not written
inline constexpr int kExitNothingDownloaded = 3;  // a host was asked for, no page was downloaded
inline constexpr int kExitDone = 0;               // also when some codes failed

// How many codes the summary names whose page could not be downloaded; the rest are counted.
inline constexpr size_t kSummaryCodes = 20;

// The exit status of a run that read its code list: hostAsked when a host was set, even one
// that was refused.
int runExitStatus(const std::vector<PageOfRun>& pages, bool hostAsked,
                  const RunFilesWritten& files);

// The summary's lines, GBK: the codes, pages downloaded, not downloaded (of them read from an
// earlier run), notes read and not, and new in the database when it stored the run; then each
// file asked for, written or not, when there is one; then, when pages were downloaded from a
// host, the codes whose page was not, in list order.
//   本次运行: 代码 3 个，下载页面 2 个，未能下载 1 个 (其中 1 个读取了以前保存的页面)；读出研报 9
//   条，读不出 2 条 未能下载页面的代码: 300001
std::vector<std::string> runSummaryLines(const std::vector<PageOfRun>& pages, bool downloading,
                                         const RunFilesWritten& files);
