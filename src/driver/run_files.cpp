#include "driver/run_files.h"

#include <string>
#include <string_view>

#include "export/export_files.h"
#include "text/console.h"

namespace {

constexpr std::string_view kCannotWriteMessage = "未能写入文件: ";

}  // namespace

bool writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records) {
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
  return written;
}
