#include "driver/run_files.h"

#include <string>
#include <string_view>

#include "export/export_files.h"
#include "text/console.h"
#include "text/gbk_conversion.h"

namespace {

constexpr std::string_view kCannotWriteMessage = "未能写入文件: ";
constexpr std::string_view kCannotStoreMessage = "未能写入数据库: ";

}  // namespace

bool writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records,
                   const RunToStore& run) {
  bool written = true;
  if (!settings.recordsFilePath.empty() &&
      !writeRecordsFile(settings.recordsFilePath, records, settings.exportEncoding)) {
    consoleLine(std::string(kCannotWriteMessage) + settings.recordsFilePath);
    written = false;
  }
  if (!settings.consensusFilePath.empty() &&
      !writeConsensusFile(settings.consensusFilePath, records, settings.exportEncoding)) {
    consoleLine(std::string(kCannotWriteMessage) + settings.consensusFilePath);
    written = false;
  }
  std::string err;
  if (!settings.historyPath.empty() && !storeRun(settings.historyPath, run, records, &err)) {
    // SQLite's messages are UTF-8 text.
    consoleLine(std::string(kCannotStoreMessage) + settings.historyPath + " (" + utf8ToGbk(err) +
                ")");
    written = false;
  }
  return written;
}
