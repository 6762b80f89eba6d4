#include "driver/batch_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "decode/item_decoder.h"
#include "decode/report_record.h"
#include "fetch/page_download.h"
#include "fetch/stock_url.h"
#include "text/console.h"
#include "text/pause.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kItemSeparator = "────";
constexpr std::string_view kPageFileSuffix = ".txt";
constexpr std::string_view kSkippedPageMessage = "已跳过未能下载的文件:";
constexpr std::string_view kUnusableCodeMessage = "已跳过不能用作文件名的股票代码:";

// A code is put into the page file's name; one holding a path separator or a NUL would
// name a file elsewhere than beside the other page files.
bool isUsableInFileName(std::string_view code) {
  return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Decodes every note item of one page; gives the accepted lines, each ending in "\n".
std::string decodePage(const std::string& code, const std::vector<std::string>& pageLines) {
  std::string codeLines;
  for (const std::string& item : splitItems(pageLines, kItemSeparator)) {
    ReportRecord record;
    const std::string message = decodeGEXX(record, item);
    if (message.size() >= 2) {
      consoleLine(message);
    } else {
      codeLines.append(code).append(",").append(record.toCsvLine()).append("\n");
    }
  }
  return codeLines;
}

}  // namespace

void runBatch(const Settings& settings) {
  const std::vector<std::string> codes = readTextLines(settings.codeListPath);
  if (codes.empty()) return;

  std::string runLines;
  for (const std::string& code : codes) {
    if (!isUsableInFileName(code)) {
      consoleLine(std::string(kUnusableCodeMessage) + code);
      continue;
    }
    const std::string pageFile = settings.pageFilePrefix + code + std::string(kPageFileSuffix);
    // A failed download leaves the page file of an earlier run, which is read instead.
    downloadPage(makeStockUrl(settings.host, code), pageFile);
    const std::vector<std::string> pageLines = readTextLines(pageFile);
    if (pageLines.empty()) {
      consoleLine(std::string(kSkippedPageMessage) + pageFile);
      continue;
    }
    const std::string codeLines = decodePage(code, pageLines);
    consoleWrite(pageFile + "\n" + codeLines);
    consoleLine("");
    runLines += codeLines;
  }
  pauseForKey();
  consoleLine(runLines);
}
