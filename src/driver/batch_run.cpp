#include "driver/batch_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/decode_outcome.h"
#include "decode/report_record.h"
#include "driver/item_reading.h"
#include "driver/program_arguments.h"
#include "driver/run_files.h"
#include "driver/run_start.h"
#include "driver/run_summary.h"
#include "driver/run_title.h"
#include "export/coded_record.h"
#include "export/rejected_items.h"
#include "fetch/download_status.h"
#include "fetch/downloads_ahead.h"
#include "fetch/page_download.h"
#include "fetch/stock_url.h"
#include "text/code_list.h"
#include "text/console.h"
#include "text/item_identity.h"
#include "text/path_text.h"
#include "text/pause.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kPageFileSuffix = ".txt";
constexpr std::string_view kSkippedPageMessage = "已跳过未能下载的文件:";
constexpr std::string_view kUnusableCodeMessage = "已跳过不能用作文件名的股票代码:";
constexpr std::string_view kNoHostLine = "未设置服务器地址 (EPSHARVEST_HOST)，只读取已保存的页面";
constexpr std::string_view kSettingsFileAdvice =
    "可在程序所在文件夹的 epsharvest.ini 中设置 EPSHARVEST_CODES 等";

// A code is put into the page file's name; one holding a path separator or a NUL would
// name a file elsewhere than beside the other page files.
bool isUsableInFileName(std::string_view code) {
  return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string pageFileOf(const Settings& settings, const std::string& code) {
  return settings.pageFilePrefix + pathFromGbk(code) + std::string(kPageFileSuffix);
}

// The downloads of the run, one per code that can name a page file, in list order.
std::vector<PageRequest> pageRequests(const Settings& settings,
                                      const std::vector<std::string>& codes) {
  std::vector<PageRequest> requests;
  for (const std::string& code : codes) {
    if (isUsableInFileName(code)) {
      requests.push_back({makeStockUrl(settings.host, code), pageFileOf(settings, code)});
    }
  }
  return requests;
}

// What the run keeps of its notes besides the console lines, each only when given.
struct RunNotes {
  std::vector<CodedRecord>* records = nullptr;    // the accepted records, for the files
  std::vector<ItemOfRun>* items = nullptr;        // every item, for the history
  std::vector<RejectedItem>* rejected = nullptr;  // the rejected items, for the workbook
};

// Decodes every note item of one page; gives the accepted lines, each ending in "\n", counts
// the notes in *page and keeps what notes asks for.
std::string decodePage(const std::string& code, const std::vector<std::string>& pageLines,
                       const RunNotes& notes, PageOfRun* page) {
  std::string codeLines;
  int64_t position = 0;
  for (std::string& item : splitItems(pageLines, kItemSeparator)) {
    ItemReading reading = readItem(item);
    ItemOfRun kept;
    kept.position = position++;
    if (reading.outcome == kAcceptedOutcome) {
      ++page->notesAccepted;
      codeLines.append(code).append(",").append(reading.record.toCsvLine()).append("\n");
      if (notes.records) {
        kept.record = static_cast<int64_t>(notes.records->size());
        notes.records->push_back({code, std::move(reading.record)});
      }
    } else {
      consoleLine(reading.message);
      ++page->notesRejected;
      if (notes.rejected) {
        notes.rejected->push_back(
            rejectedItem(code, reading.record.date, decodeStepOf(reading.message), item));
      }
      kept.message = std::move(reading.message);
    }
    if (notes.items) {
      kept.code = code;
      kept.text = std::move(item);
      kept.outcome = std::move(reading.outcome);
      notes.items->push_back(std::move(kept));
    }
  }
  return codeLines;
}

}  // namespace

int runBatch(const Settings& settings, const WallClock& clock) {
  const WallTime started = clock();
  std::vector<UnlikeCodeLine> unlikeCodes;
  // A user who has not found the settings file yet learns where the settings go.
  const std::vector<std::string> codes =
      readCodeList(settings.codeListPath, settings.settingsFile.empty() ? kSettingsFileAdvice : "",
                   settings.keyWait, &unlikeCodes);
  if (codes.empty()) return kExitNoCodes;
  noteUnlikeCodeLines(unlikeCodes);
  if (settings.host.empty()) {
    consoleLine(kNoHostLine);
  } else {
    makePagesFolder(settings.pageFilePrefix);
  }
  RunCounts counts;
  counts.codes = static_cast<int64_t>(codes.size());
  std::vector<PageOfRun> pages;
  pages.reserve(codes.size());

  // With one job each page is downloaded just before it is read. With more, the downloads
  // run ahead on their own threads, but each one's line is printed here, in its code's place.
  // Either way each download thread keeps one session, and so its connection, for all its pages.
  // Without a host every download fails at once, and threads would only cost time.
  const DownloadRules rules{.retries = settings.retries};
  std::optional<DownloadsAhead> ahead;
  std::optional<HttpSession> session;
  if (settings.jobs > 1 && !settings.host.empty()) {
    ahead.emplace(pageRequests(settings, codes), settings.jobs, rules, settings.systemProxy);
  } else {
    session.emplace(kPageUserAgent, settings.systemProxy);
  }

  // The records are kept only for the files that need them, the items for the history, the
  // rejected ones for the workbook.
  const bool exporting = !settings.recordsFilePath.empty() || !settings.consensusFilePath.empty() ||
                         !settings.workbookPath.empty() || !settings.historyPath.empty();
  std::vector<CodedRecord> runRecords;
  std::vector<ItemOfRun> runItems;
  std::vector<RejectedItem> rejectedItems;
  const RunNotes keep{.records = exporting ? &runRecords : nullptr,
                      .items = settings.historyPath.empty() ? nullptr : &runItems,
                      .rejected = settings.workbookPath.empty() ? nullptr : &rejectedItems};

  std::string runLines;
  RunTitle title(codes.size());
  for (const std::string& code : codes) {
    // What the code before printed goes out before this code's download is waited for: into
    // a file or a pipe, one write for each code.
    consoleFlush();
    title.at(pages.size() + 1, code, ahead ? !ahead->nextHasEnded() : !settings.host.empty());
    PageOfRun& page = pages.emplace_back(PageOfRun{.code = code});
    if (!isUsableInFileName(code)) {
      page.outcome = PageOutcome::kUnusable;
      consoleLine(std::string(kUnusableCodeMessage) + code);
      continue;
    }
    const std::string pageFile = pageFileOf(settings, code);
    // A failed download leaves the page file of an earlier run, which is read instead.
    int status = kPageStored;
    if (ahead) {
      const PageDownload download = ahead->next();
      consoleLine(download.consoleLine);
      status = download.status;
    } else {
      status = downloadPage(*session, makeStockUrl(settings.host, code), pageFile, rules);
    }
    ++(status == kPageStored ? counts.pagesDownloaded : counts.pagesFailed);
    // A page that cannot be read is reported without a key wait: a run of thousands of codes
    // must not stand still at each code that has no page.
    const std::vector<std::string> pageLines = readTextLines(pageFile, KeyWait::kSkip);
    if (status == kPageStored) {
      page.outcome = PageOutcome::kDownloaded;
    } else if (!pageLines.empty()) {
      page.outcome = PageOutcome::kEarlier;
    }
    if (pageLines.empty()) {
      consoleLine(std::string(kSkippedPageMessage) + displayPath(pageFile));
      continue;
    }
    const std::string codeLines = decodePage(code, pageLines, keep, &page);
    counts.notesAccepted += page.notesAccepted;
    counts.notesRejected += page.notesRejected;
    consoleWrite(displayPath(pageFile) + "\n" + codeLines);
    consoleLine("");
    runLines += codeLines;
  }
  const RunToStore run{.startedAt = started.utc,
                       .finishedAt = started.utc,
                       .finishClock = [&clock] { return clock().utc; },
                       .asOf = started.localDate,
                       .counts = counts,
                       .pages = std::move(pages),
                       .items = std::move(runItems),
                       .version = std::string(programVersion()),
                       .rules = kDecodingRulesVersion,
                       .windowDays = settings.windowDays};
  // Written before the pause: a user who closes the window there loses no file.
  const RunFilesWritten files = writeRunFiles(settings, runRecords, rejectedItems, run);
  title.restore();
  for (const std::string& line : runSummaryLines(run.pages, !settings.host.empty(), files)) {
    consoleNote(line);
  }
  pauseForKey(settings.keyWait);
  consoleLine(runLines);
  consoleFlush();
  return runExitStatus(run.pages, !settings.host.empty() || settings.hostRefused, files);
}
