// The files a run writes after its last code and before its final pause, so that a user who
// closes the window at the pause loses none of them: the records and consensus files for
// spreadsheets, the history database and the workbook that the settings name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "export/coded_record.h"
#include "export/rejected_items.h"
#include "store/run_store.h"

// One file that the settings ask for, the database too, and whether it was written.
struct RunFile {
  std::string path;
  bool written = false;
};

struct RunFilesWritten {
  std::vector<RunFile> files;       // in the order they were written
  std::optional<int64_t> notesNew;  // when the run was stored: the notes no earlier run stored

  bool all() const;  // everything asked for was written
};

// Writes the CSV files, stores the run in the history database, then writes the workbook,
// whose sheets of the history come from the database once the run is in it. Each that cannot be
// written is reported with one console line ("未能写入文件: " and the path, or
// "未能写入数据库: ", the path and SQLite's message in brackets), and its earlier contents
// stay.
RunFilesWritten writeRunFiles(const Settings& settings, const std::vector<CodedRecord>& records,
                              const std::vector<RejectedItem>& rejected, const RunToStore& run);
