#include "driver/run_files.h"

#include <optional>
#include <string>
#include <string_view>

#include "export/export_files.h"
#include "export/workbook_file.h"
#include "store/recent_revisions.h"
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
  std::optional<std::vector<RevisionRow>> revisions;
  if (!settings.historyPath.empty()) {
    // One connection: the last to close takes the write-ahead log away with it.
    Database history;
    std::string err;
    std::vector<RevisionRow> recent;
    if (history.open(settings.historyPath, OpenFor::kWriting, &err, settings.historyWaitMillis) &&
        storeRunIn(history, run, records, &err) &&
        readRecentRevisions(history, run.asOf, &recent, &err)) {
      revisions = std::move(recent);
    } else {
      // SQLite's messages are UTF-8 text.
      consoleLine(std::string(kCannotStoreMessage) + displayPath(settings.historyPath) + " (" +
                  utf8ToGbk(err) + ")");
      written = false;
    }
  }
  if (!settings.workbookPath.empty() &&
      !writeWorkbookFile(settings.workbookPath, records, revisions ? &*revisions : nullptr,
                         nullptr)) {
    reportFile(settings.workbookPath);
    written = false;
  }
  return written;
}
