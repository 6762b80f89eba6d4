// A workbook for Excel, WPS and LibreOffice: sheets of rows of typed cells, each sheet with
// its header row bold and frozen, an autofilter over its columns, column widths that fit what
// the columns show, and pages that print: A4 landscape, one page wide, the header row on
// every page and the page number in the footer. Rows can be marked in the colours of the
// Chinese market, rises red and falls green, by conditional formats that follow the rows
// through a user's sort and filter; a sheet of line charts draws from the cells of another.
// Cells hold values only, never a formula or a link. Written with libxlsxwriter, which no
// other unit sees.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/field_values.h"
#include "text/text_file.h"

enum class CellKind { kEmpty, kText, kNumber, kPercent, kDate };

// One cell: GBK text, a number shown with a fixed count of decimals, a ratio shown as a
// percentage with a fixed count of decimals, or a date shown as yyyy-mm-dd.
struct Cell {
  CellKind kind = CellKind::kEmpty;
  std::string text;
  double number = 0;
  int decimals = 0;
  CalendarDate date;
};

// The most decimals a number cell shows: the longest fixed format a spreadsheet takes.
inline constexpr int kMaxCellDecimals = 30;

Cell textCell(std::string_view gbk);  // an empty cell for an empty text
Cell numberCell(double value, int decimals);
Cell percentCell(double ratio, int decimals);  // 0.225 with 1 decimal shows "22.5%"
Cell dateCell(CalendarDate date);

// The UTF-8 text that a text cell holds: the GBK text converted as the UTF-8 files convert
// it (a lone lead byte at the end dropped, bytes that are not GBK as U+FFFD), with what a
// spreadsheet would read as an escape kept as written ("_x0041_" stays "_x0041_", by writing
// its "_" as "_x005F_"), NUL written as "_x0000_", and cut after 32,767 characters, the most
// that a cell holds.
std::string cellText(std::string_view gbk);

// A block of cells of a sheet, rows and columns counted from 0.
struct CellRange {
  std::string sheet;  // GBK
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;
};

// A line of a chart: its name from one cell, its points from a row or column of cells, and
// the labels of the horizontal axis from another.
struct ChartSeries {
  CellRange name;
  CellRange categories;
  CellRange values;
};

// A line chart with its top left corner at a cell of the chart sheet.
struct LineChart {
  std::string title;  // GBK
  std::vector<ChartSeries> series;
  int row = 0;
  int column = 0;
};

// How the rows wait until the workbook is written: all of them in memory, or each row in a
// temporary file in the workbook's folder as soon as the next one begins.
enum class WorkbookMemory { kOrdinary, kConstant };

class Workbook {
 public:
  // A workbook for the file that names give (a temporary file of replaceFileWrittenBy); the
  // library's own temporary files go into names.folder, or into the system's temporary
  // folder when that is empty.
  Workbook(const RuntimeFileNames& names, WorkbookMemory memory);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Begins a sheet named name (GBK) whose first row is header (its text and dates bold),
  // frozen with the first frozenColumns columns; the sheet begun before it is complete.
  void addSheet(std::string_view name, const std::vector<Cell>& header, int frozenColumns = 0);
  // The same with a header of GBK texts.
  void addSheet(std::string_view name, const std::vector<std::string>& header,
                int frozenColumns = 0);

  // The next row of the sheet begun last; an empty cell is left out.
  void addRow(const std::vector<Cell>& cells);

  // A note (GBK) on the first header cell of the sheet begun last.
  void commentOnHeader(std::string_view gbk);

  // Marks each row of the sheet begun last whose cell in column holds the text rise (GBK)
  // red, and fall green.
  void markRowsByText(int column, std::string_view rise, std::string_view fall);

  // Marks each cell of the column of the sheet begun last that is above zero red, below
  // zero green.
  void markSigns(int column);

  // A sheet named name (GBK) that holds a title (GBK, bold) in its first row and the charts
  // below it, printed with the title on every page and a new page every rowsPerPage rows
  // below it, so that no chart is cut by a page's end. The sheet begun before it is
  // complete, and so must be each sheet the charts draw from.
  void addChartSheet(std::string_view name, std::string_view title,
                     const std::vector<LineChart>& charts, int rowsPerPage);

  // Writes the whole workbook to the file. False, with *err saying why, when that or any
  // call before failed (the file may then hold anything).
  bool close(std::string* err);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
