// What each value of the run's files is in the workbook, decided here once: a number where
// a file holds a plain decimal (the figures that the consensus counts), a date where it holds
// a real calendar date, else the text as the file writes it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "export/coded_record.h"
#include "export/csv_rows.h"
#include "export/revision_row.h"
#include "export/workbook.h"

struct PlainDecimal {
  double value = 0;
  int decimals = 0;  // written after the point
};

// A plain decimal: an optional "-", digits, and optionally a point and digits, with at most
// 15 significant digits (what a spreadsheet's number holds exactly) and at most 30 decimals.
//   plainDecimal("-0.16") == PlainDecimal{-0.16, 2};  plainDecimal("12") == {12, 0}
//   plainDecimal("1."), (".5"), ("+1"), ("1e2"), ("0.5元"), ("") give nothing
std::optional<PlainDecimal> plainDecimal(std::string_view text);

// Three digit runs joined by "-" that name a day of the Gregorian calendar in the years a
// spreadsheet's dates cover, 1900 to 9999.
//   calendarDate("2017-9-30") == CalendarDate{2017, 9, 30}
//   calendarDate("2018-02-31"), ("2017-09-30 "), ("1899-12-31") give nothing
std::optional<CalendarDate> calendarDate(std::string_view text);

// A figure's cell: a number shown with the decimals it was written with where the text is a
// plain decimal, an empty cell where it is empty, else the text.
Cell figureCell(std::string_view text);

// A date's cell: a date where the text is a calendar date, else the text.
Cell dateOrTextCell(std::string_view text);

// A record's cells, in the records file's columns: code text, date, author and comment
// text, year a number where it is four digits, each EPS figure a figureCell.
std::vector<Cell> recordCells(const CodedRecord& coded);

// A consensus row's cells (consensusTable's columns): code text, year and houses as numbers,
// mean, median, min and max as figureCells (4 decimals), latest a date.
std::vector<Cell> consensusCells(const CsvRow& row);

// A revision's cells: code and house text, fiscal_year a number, date_iso and prev_date_iso
// dates, prev_eps, eps and change numbers with 4 decimals, direction 上调, 下调 or 维持.
std::vector<Cell> revisionCells(const RevisionRow& row);
