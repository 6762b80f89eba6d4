#include "driver/run_files.h"

#include <optional>
#include <string>
#include <string_view>

#include "export/export_files.h"
#include "export/workbook_file.h"
#include "store/workbook_history_read.h"
#include "text/console.h"
#include "text/gbk_conversion.h"
#include "text/path_text.h"

namespace {

constexpr std::string_view kCannotWriteMessage = "未能写入文件: ";
constexpr std::string_view kCannotStoreMessage = "未能写入数据库: ";

void reportFile(const std::string& path) {
  consoleLine(std::string(kCannotWriteMessage) + displayPath(path));
}

}  // namespace

bool writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records,
                   const RunToStore& run) {
  bool written = true;
  if (!settings.recordsFilePath.empty() &&
      !writeRecordsFile(settings.recordsFilePath, records, settings.exportEncoding)) {
    reportFile(settings.recordsFilePath);
    written = false;
  }
  if (!settings.consensusFilePath.empty() &&
      !writeConsensusFile(settings.consensusFilePath, records, settings.exportEncoding)) {
    reportFile(settings.consensusFilePath);
    written = false;
  }
  std::optional<WorkbookHistory> forWorkbook;
  if (!settings.historyPath.empty()) {
    // One connection: the last to close takes the write-ahead log away with it.
    Database history;
    std::string err;
    StoredRun stored;
    WorkbookHistory read;
    if (history.open(settings.historyPath, OpenFor::kWriting, &err, settings.historyWaitMillis) &&
        storeRunIn(history, run, records, &err, &stored) &&
        (settings.workbookPath.empty() || readWorkbookHistory(history, run, stored, &read, &err))) {
      forWorkbook = std::move(read);
    } else {
      // SQLite's messages are UTF-8 text.
      consoleLine(std::string(kCannotStoreMessage) + displayPath(settings.historyPath) + " (" +
                  utf8ToGbk(err) + ")");
      written = false;
    }
  }
  const WorkbookContent workbook{.records = records,
                                 .history = forWorkbook ? &*forWorkbook : nullptr,
                                 .charts = settings.workbookCharts};
  if (!settings.workbookPath.empty() &&
      !writeWorkbookFile(settings.workbookPath, workbook, nullptr)) {
    reportFile(settings.workbookPath);
    written = false;
  }
  return written;
}
