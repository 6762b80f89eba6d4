/*
 * Builds the run's workbook by walking a table of sheets, each with a test for whether it applies
 * and a function that writes it. The writers share one Workbook, where beginning a sheet completes
 * the one before, so each writer finishes its rows, marks and notes before the next runs. Failures
 * on the way are kept inside the Workbook and come out when it is closed, and that result goes
 * back to replaceFileWrittenBy, which supplied the file names.
 */
#include "export/workbook_file.h"

#include <string_view>
#include <vector>

#include "export/consensus.h"
#include "export/trend_sheet.h"
#include "export/workbook_cells.h"

namespace {

constexpr std::string_view kRecordsSheet = "记录";
constexpr std::string_view kConsensusSheet = "一致预期";
constexpr std::string_view kRevisionsSheet = "修订";
constexpr std::string_view kRunConsensusNote =
    "本次运行下载或读取的页面中的研报算出的一致预期，不限研报日期，与一致预期 CSV 文件相同。";
constexpr std::string_view kHistoryConsensusNoteStart =
    "历史数据库中本次运行的一致预期：各研究机构在 ";
constexpr std::string_view kHistoryConsensusNoteEnd =
    " 天内的最新预测，含已不在页面上的研报，与数据库 consensus 表中本次运行的各行相同。";

void writeRecords(Workbook& book, const WorkbookContent& content) {
  const WorkbookHistory* history = content.history;
  book.addSheet(kRecordsSheet, recordsHeader(history != nullptr));
  for (size_t n = 0; n < content.records.size(); ++n) {
    std::vector<Cell> cells = recordCells(content.records[n]);
    if (history) {
      // A record past the end of the flags counts as not new, so its cell stays empty.
      const bool isNew = n < history->recordIsNew.size() && history->recordIsNew[n];
      cells.push_back(newNoteCell(isNew));
    }
    book.addRow(cells);
  }
}

void writeConsensus(Workbook& book, const WorkbookContent& content) {
  const WorkbookHistory* history = content.history;
  book.addSheet(kConsensusSheet, consensusHeader(history != nullptr));
  if (history) {
    // Needs the sheet begun above, as the note goes to whichever sheet was begun last. A window of
    // 90 days puts "90" between the two halves of the text.
    book.commentOnHeader(std::string(kHistoryConsensusNoteStart) +
                         std::to_string(history->windowDays) +
                         std::string(kHistoryConsensusNoteEnd));
    for (const ConsensusRow& row : history->consensus) book.addRow(consensusCells(row));
    return;
  }
  book.commentOnHeader(kRunConsensusNote);
  // The workbook's text is Unicode: houses are told apart as the UTF-8 file writes them.
  const std::vector<CsvRow> consensus = consensusTable(content.records, CsvEncoding::kUtf8WithMark);
  // Starts at 1 because row 0 of the table is its own header, and the sheet already has one.
  for (size_t row = 1; row < consensus.size(); ++row) book.addRow(consensusCells(consensus[row]));
}

void writeRevisions(Workbook& book, const WorkbookContent& content) {
  book.addSheet(kRevisionsSheet, revisionsHeader());
  // Can come before the rows, since marks are only stored here and are applied over all rows once
  // the sheet is finished.
  book.markRowsByText(kRevisionDirectionColumn, kRevisionUp, kRevisionDown);
  for (const RevisionRow& revision : content.history->revisions) {
    book.addRow(revisionCells(revision));
  }
}

void writeTrend(Workbook& book, const WorkbookContent& content) {
  const ConsensusTrend& trend = content.history->trend;
  book.addSheet(kTrendSheet, trendHeader(trend), kTrendCodeColumns);
  // The column just after the last date: with 5 dates it is kTrendFirstDateColumn + 5.
  book.markSigns(kTrendFirstDateColumn + static_cast<int>(trend.dates.size()));
  const std::optional<size_t> base = changeBase(trend.dates);
  for (const TrendRow& row : trend.rows) book.addRow(trendCells(row, base));
}

// A sheet only where there is a chart to draw.
void writeCharts(Workbook& book, const WorkbookContent& content) {
  const std::vector<LineChart> charts = trendCharts(content.history->trend, content.charts);
  if (!charts.empty()) book.addChartSheet(kChartSheet, kChartSheetTitle, charts, kChartRowsPerPage);
}

constexpr std::string_view kRejectedSheet = "未采用";

void writeRejected(Workbook& book, const WorkbookContent& content) {
  book.addSheet(kRejectedSheet, rejectedHeader());
  // Without a list the sheet still appears, with its header alone.
  if (!content.rejected) return;
  for (const RejectedItem& item : *content.rejected) book.addRow(rejectedCells(item));
}

bool always(const WorkbookContent&) { return true; }
bool withHistory(const WorkbookContent& content) { return content.history != nullptr; }

// The sheets in their order, each with when the workbook may have it.
struct SheetOfWorkbook {
  // Has to be checked before write is called: the revisions, trend and chart writers use
  // content.history without testing it for null.
  bool (*present)(const WorkbookContent&);
  void (*write)(Workbook&, const WorkbookContent&);
};
// The order here is the order of the sheets in the workbook. The charts come after the trend
// because a sheet that charts draw from must be complete before theirs is begun.
constexpr SheetOfWorkbook kSheets[] = {
    {always, writeRecords},    {always, writeConsensus},   {withHistory, writeRevisions},
    {withHistory, writeTrend}, {withHistory, writeCharts}, {always, writeRejected},
};

}  // namespace

bool writeWorkbookFile(const std::string& path, const WorkbookContent& content, std::string* err,
                       WorkbookMemory memory) {
  const FileWriter write = [&](const RuntimeFileNames& names, std::string* why) {
    Workbook book(names, memory);
    for (const SheetOfWorkbook& sheet : kSheets) {
      if (sheet.present(content)) sheet.write(book, content);
    }
    // The calls that add sheets and rows return nothing, so this is where the first failure of any
    // of them is reported.
    return book.close(why);
  };
  return replaceFileWrittenBy(path, write, err);
}
