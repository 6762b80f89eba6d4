/*
 * Writes each output that has a path in the settings, in a fixed order: records, consensus,
 * database, workbook. An empty path skips its output and leaves no entry in the result. A failure
 * is recorded and the outputs after it are still tried, except that the workbook is held back when
 * its history could not be read from the database.
 */
#include "driver/run_files.h"

#include <algorithm>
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

// Notes the file's outcome, and reports it when it was not written.
void noteFile(RunFilesWritten* done, const std::string& path, bool written) {
  if (!written) consoleLine(std::string(kCannotWriteMessage) + displayPath(path));
  done->files.push_back({path, written});
}

}  // namespace

bool RunFilesWritten::all() const {
  // Also true of an empty list: a run that was asked for no files has failed to write none.
  return std::all_of(files.begin(), files.end(), [](const RunFile& file) { return file.written; });
}

RunFilesWritten writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records,
                              const std::vector<RejectedItem>& rejected, const RunToStore& run) {
  RunFilesWritten done;
  if (!settings.recordsFilePath.empty()) {
    noteFile(&done, settings.recordsFilePath,
             writeRecordsFile(settings.recordsFilePath, records, settings.exportEncoding));
  }
  if (!settings.consensusFilePath.empty()) {
    noteFile(&done, settings.consensusFilePath,
             writeConsensusFile(settings.consensusFilePath, records, settings.exportEncoding));
  }
  // Stays empty when no database is set or the run could not be stored; the workbook is then still
  // written, with a null history.
  std::optional<WorkbookHistory> forWorkbook;
  // A workbook whose sheets of the history cannot be read is not written without them.
  bool historyUnread = false;
  if (!settings.historyPath.empty()) {
    // One connection: the last to close takes the write-ahead log away with it.
    Database history;
    std::string err;
    StoredRun stored;
    // The run is stored only through a connection that opened. If either step fails, the branch
    // below reports it and the history is not read for the workbook.
    const bool kept =
        history.open(settings.historyPath, OpenFor::kWriting, &err, settings.historyWaitMillis) &&
        storeRunIn(history, run, records, &err, &stored);
    if (kept) {
      done.notesNew = stored.notesNew;
      WorkbookHistory read;
      if (!settings.workbookPath.empty()) {
        // Has to follow the store, which fills stored and puts this run into the database. A
        // failed read marks the workbook as unwritten further down, while the database keeps its
        // own entry as written.
        historyUnread = !readWorkbookHistory(history, run, stored, &read, &err);
        if (!historyUnread) forWorkbook = std::move(read);
      }
    } else {
      // SQLite's messages are UTF-8 text.
      consoleLine(std::string(kCannotStoreMessage) + displayPath(settings.historyPath) + " (" +
                  utf8ToGbk(err) + ")");
    }
    // Entered directly and not through noteFile, because a failed store has already printed its
    // own line with the error text.
    done.files.push_back({settings.historyPath, kept});
  }
  if (!settings.workbookPath.empty()) {
    // Holds pointers to forWorkbook and rejected and no copy of them, so both must live until the
    // write below has returned.
    const WorkbookContent workbook{.records = records,
                                   .history = forWorkbook ? &*forWorkbook : nullptr,
                                   .charts = settings.workbookCharts,
                                   .rejected = &rejected};
    // With an unread history the write is not even started, so a workbook from before stays
    // untouched, and noteFile reports the path as not written.
    noteFile(&done, settings.workbookPath,
             !historyUnread && writeWorkbookFile(settings.workbookPath, workbook, nullptr));
  }
  return done;
}
