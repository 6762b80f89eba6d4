// What each value of the run's files is in the workbook, decided here once by the rules of
// field_values: a number where a file holds a plain decimal (the figures that the consensus
// counts), a date where it holds a real calendar date, else the text as the file writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/coded_record.h"
#include "export/csv_rows.h"
#include "export/revision_row.h"
#include "export/workbook.h"
#include "export/workbook_history.h"

// What 方向 says of a revision, and which column says it.
inline constexpr std::string_view kRevisionUp = "上调";
inline constexpr std::string_view kRevisionDown = "下调";
inline constexpr int kRevisionDirectionColumn = 9;

// A figure's cell: a number shown with the decimals it was written with where the text is a
// plain decimal of at most 15 significant digits (what a spreadsheet's number holds exactly)
// and at most 30 decimals, an empty cell where it is empty, else the text.
//   figureCell("-0.16") is -0.16 shown "0.00";  figureCell("1.") is the text "1."
Cell figureCell(std::string_view text);

// A date's cell: a date where the text is a calendar date in the years a spreadsheet's dates
// cover, 1900 to 9999, else the text.
//   dateOrTextCell("2017-9-30") is the date 2017-09-30;  ("2018-02-31") is the text
Cell dateOrTextCell(std::string_view text);

// The headers of the sheets, in Chinese (the CSV files keep their English names): the
// records' 代码, 日期, 研究机构, 摘要, 首个预测年度, 首年EPS, 次年EPS, 第三年EPS, and 新增 with
// the history; the consensus' 代码, 年度, 机构数, 均值, 中位数, 最低, 最高, then from the
// history 标准差, 上调家数, 下调家数, and 最新日期.
std::vector<std::string> recordsHeader(bool withHistory);
std::vector<std::string> consensusHeader(bool withHistory);
// 代码, 研究机构, 年度, 原日期, 原EPS, 新日期, 新EPS, 变动, 变动幅度, 方向.
std::vector<std::string> revisionsHeader();

// How a plain decimal figure moved from earlier to later, relative to the earlier's size: a
// percentage with 1 decimal, exact from the decimals as written; empty when earlier is 0.
//   relativeChangeCell("0.30", "0.03") is -0.9 shown "-90.0%"
Cell relativeChangeCell(std::string_view earlier, std::string_view later);

// A record's cells, in the records file's columns: code text, date, author and comment
// text, year a number where it is four digits, each EPS figure a figureCell.
std::vector<Cell> recordCells(const CodedRecord& coded);

// The cell of 新增: 是 for a note that the run stored first, else empty.
Cell newNoteCell(bool isNew);

// A consensus row's cells (consensusTable's columns): code text, year and houses as numbers,
// mean, median, min and max as figureCells (4 decimals), latest a date.
std::vector<Cell> consensusCells(const CsvRow& row);

// The cells of a row of the history's consensus: code text, year and houses numbers, mean,
// median, min, max and stddev numbers with 4 decimals (stddev empty for one house), up and
// down numbers, latest a date.
std::vector<Cell> consensusCells(const ConsensusRow& row);

// A revision's cells: code and house text, the year a number, the earlier date and figure,
// the later date and figure (dates, and figures as numbers with 4 decimals), the change as
// the exact difference of the figures as written (4 decimals), that change relative to the
// earlier figure's size as a percentage with 1 decimal (empty when the earlier is 0), and
// the direction 上调, 下调 or 维持.
//   0.30 to 0.03 is a change of -0.2700 and -90.0%;  -0.16 to 0.20 of 0.3600 and 225.0%
std::vector<Cell> revisionCells(const RevisionRow& row);
