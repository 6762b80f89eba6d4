// What each value of the run's files is in the workbook, decided here once by the rules of
// field_values: a number where a file holds a plain decimal (the figures that the consensus
// counts), a date where it holds a real calendar date, else the text as the file writes it.
#pragma once

#include <string_view>
#include <vector>

#include "export/coded_record.h"
#include "export/csv_rows.h"
#include "export/revision_row.h"
#include "export/workbook.h"

// A figure's cell: a number shown with the decimals it was written with where the text is a
// plain decimal of at most 15 significant digits (what a spreadsheet's number holds exactly)
// and at most 30 decimals, an empty cell where it is empty, else the text.
//   figureCell("-0.16") is -0.16 shown "0.00";  figureCell("1.") is the text "1."
Cell figureCell(std::string_view text);

// A date's cell: a date where the text is a calendar date in the years a spreadsheet's dates
// cover, 1900 to 9999, else the text.
//   dateOrTextCell("2017-9-30") is the date 2017-09-30;  ("2018-02-31") is the text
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
