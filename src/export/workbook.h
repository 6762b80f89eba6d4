// A workbook for Excel, WPS and LibreOffice: sheets of rows of typed cells, each sheet with
// its header row bold and frozen, an autofilter over its columns and column widths that fit
// what the columns show. Cells hold values only, never a formula or a link. Written with
// libxlsxwriter, which no other unit sees.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/field_values.h"
#include "text/text_file.h"

enum class CellKind { kEmpty, kText, kNumber, kDate };

// One cell: GBK text, a number shown with a fixed count of decimals, or a date shown as
// yyyy-mm-dd.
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
Cell dateCell(CalendarDate date);

// The UTF-8 text that a text cell holds: the GBK text converted as the UTF-8 files convert
// it (a lone lead byte at the end dropped, bytes that are not GBK as U+FFFD), with what a
// spreadsheet would read as an escape kept as written ("_x0041_" stays "_x0041_", by writing
// its "_" as "_x005F_"), NUL written as "_x0000_", and cut after 32,767 characters, the most
// that a cell holds.
std::string cellText(std::string_view gbk);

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

  // Begins a sheet named name (GBK) whose first row is header (GBK, bold); the sheet begun
  // before it is complete.
  void addSheet(std::string_view name, const std::vector<std::string>& header);

  // The next row of the sheet begun last; an empty cell is left out.
  void addRow(const std::vector<Cell>& cells);

  // Writes the whole workbook to the file. False, with *err saying why, when that or any
  // call before failed (the file may then hold anything).
  bool close(std::string* err);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
