// The run's workbook for Excel and WPS: the records, their consensus and, with the history
// database, the recent revisions and the consensus trend as numbers and as charts, in one
// .xlsx file, written the way the other files are: a temporary file beside the target,
// flushed and renamed over it, so the target is the earlier file or the whole new one.
#pragma once

#include <string>
#include <vector>

#include "export/coded_record.h"
#include "export/rejected_items.h"
#include "export/trend_charts.h"
#include "export/workbook.h"
#include "export/workbook_history.h"

// What goes into the workbook.
struct WorkbookContent {
  const std::vector<CodedRecord>& records;  // the run's, in print order
  // What the history database says of the run; none without the database.
  const WorkbookHistory* history = nullptr;
  int charts = kDefaultTrendCharts;  // how many codes get a chart, 0 to kMostTrendCharts
  const std::vector<RejectedItem>* rejected = nullptr;  // the run's rejected items, in order
};

// The workbook at path, its sheets in this order:
// - 记录: one row a record, in the order given, in the records file's columns, and with the
//   history 新增 (是 for a note that the run stored first);
// - 一致预期: without the history the run's own consensus, as the consensus file computes it;
//   with it the history's consensus as of the run, with its stddev, up and down; a note on the
//   first header cell says which (and the history's window in days);
// - with the history, 修订: the recent revisions, rises red and falls green;
// - with the history, 趋势: each listed code's mean for two fiscal years at the last run dates
//   and its change over 30 days (red and green), and 图表: the charts of the first
//   content.charts codes, drawn from 趋势 (none when that is 0);
// - 未采用: the rejected items, one a row, with the date the decoder found, the reason in
//   Chinese and the item's first 200 characters (an empty sheet when none are given).
// The headers are Chinese; the cells are typed as workbook_cells says. False when it cannot
// be written, with *err saying why; the earlier file then stays.
bool writeWorkbookFile(const std::string& path, const WorkbookContent& content, std::string* err,
                       WorkbookMemory memory = WorkbookMemory::kConstant);
