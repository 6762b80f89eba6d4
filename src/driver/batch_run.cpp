#include "driver/batch_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/item_decoder.h"
#include "decode/report_record.h"
#include "export/coded_record.h"
#include "export/export_files.h"
#include "fetch/downloads_ahead.h"
#include "fetch/page_download.h"
#include "fetch/stock_url.h"
#include "text/code_list.h"
#include "text/console.h"
#include "text/pause.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kItemSeparator = "────";
constexpr std::string_view kPageFileSuffix = ".txt";
constexpr std::string_view kSkippedPageMessage = "已跳过未能下载的文件:";
constexpr std::string_view kUnusableCodeMessage = "已跳过不能用作文件名的股票代码:";
constexpr std::string_view kCannotWriteMessage = "未能写入文件: ";

// A code is put into the page file's name; one holding a path separator or a NUL would
// name a file elsewhere than beside the other page files.
bool isUsableInFileName(std::string_view code) {
  return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string pageFileOf(const Settings& settings, const std::string& code) {
  return settings.pageFilePrefix + code + std::string(kPageFileSuffix);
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

// Decodes every note item of one page; gives the accepted lines, each ending in "\n", and
// adds the accepted records to *records when it is given.
std::string decodePage(const std::string& code, const std::vector<std::string>& pageLines,
                       std::vector<CodedRecord>* records) {
  std::string codeLines;
  for (const std::string& item : splitItems(pageLines, kItemSeparator)) {
    ReportRecord record;
    const std::string message = decodeGEXX(record, item);
    if (message.size() >= 2) {
      consoleLine(message);
      continue;
    }
    codeLines.append(code).append(",").append(record.toCsvLine()).append("\n");
    if (records) records->push_back({code, std::move(record)});
  }
  return codeLines;
}

// The files for spreadsheets that the settings name; each one that cannot be written is
// reported, and its earlier file stays.
void writeExportFiles(const Settings& settings, const std::vector<CodedRecord>& records) {
  if (!settings.recordsFilePath.empty() &&
      !writeRecordsFile(settings.recordsFilePath, records, settings.exportEncoding)) {
    consoleLine(std::string(kCannotWriteMessage) + settings.recordsFilePath);
  }
  if (!settings.consensusFilePath.empty() &&
      !writeConsensusFile(settings.consensusFilePath, records, settings.exportEncoding)) {
    consoleLine(std::string(kCannotWriteMessage) + settings.consensusFilePath);
  }
}

}  // namespace

void runBatch(const Settings& settings) {
  const std::vector<std::string> codes = readCodeList(settings.codeListPath);
  if (codes.empty()) return;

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

  // The records are kept only for the files that need them.
  const bool exporting = !settings.recordsFilePath.empty() || !settings.consensusFilePath.empty();
  std::vector<CodedRecord> runRecords;

  std::string runLines;
  for (const std::string& code : codes) {
    // What the code before printed goes out before this code's download is waited for: into
    // a file or a pipe, one write for each code.
    consoleFlush();
    if (!isUsableInFileName(code)) {
      consoleLine(std::string(kUnusableCodeMessage) + code);
      continue;
    }
    const std::string pageFile = pageFileOf(settings, code);
    // A failed download leaves the page file of an earlier run, which is read instead.
    if (ahead) {
      consoleLine(ahead->next().consoleLine);
    } else {
      downloadPage(*session, makeStockUrl(settings.host, code), pageFile, rules);
    }
    const std::vector<std::string> pageLines = readTextLines(pageFile);
    if (pageLines.empty()) {
      consoleLine(std::string(kSkippedPageMessage) + pageFile);
      continue;
    }
    const std::string codeLines = decodePage(code, pageLines, exporting ? &runRecords : nullptr);
    consoleWrite(pageFile + "\n" + codeLines);
    consoleLine("");
    runLines += codeLines;
  }
  pauseForKey();
  consoleLine(runLines);
  writeExportFiles(settings, runRecords);
  consoleFlush();
}
