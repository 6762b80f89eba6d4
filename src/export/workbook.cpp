#include "export/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>

#include "export/column_widths.h"
#include "text/gbk_conversion.h"

namespace {

// What a cell holds at most, in characters.
constexpr size_t kMaxCellCharacters = 32767;
constexpr std::string_view kEscapedUnderscore = "_x005F_";
constexpr std::string_view kEscapedNul = "_x0000_";
constexpr std::string_view kDateFormat = "yyyy-mm-dd";
// A chart's axis of dates has little room for each.
constexpr std::string_view kChartDateFormat = "mm-dd";
// Every page: A4 (the library's paper 9), across, one page wide however many tall, and the
// page of how many in the footer's middle.
constexpr uint8_t kPaperA4 = 9;
constexpr std::string_view kFooter = "&C第 &P 页，共 &N 页";
// The colours of a rise and a fall on the Chinese market: red and green, as the spreadsheet
// programs' own light red and light green marks.
constexpr lxw_color_t kRiseText = 0x9C0006;
constexpr lxw_color_t kRiseFill = 0xFFC7CE;
constexpr lxw_color_t kFallText = 0x006100;
constexpr lxw_color_t kFallFill = 0xC6EFCE;
constexpr uint16_t kCommentWidth = 320;
constexpr uint16_t kCommentHeight = 100;
constexpr std::string_view kFirstDataRow = "2";

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether text at i reads as a spreadsheet escape: "_x", four hex digits, "_".
bool startsEscape(std::string_view text, size_t i) {
  if (text.size() - i < 7 || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  return std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit);
}

size_t sequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  return lead < 0xF0 ? 3 : 4;
}

std::string numberFormat(int decimals) {
  return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
}

std::string utf8(std::string_view gbk) { return gbkToUtf8(gbk, CutCharacter::kDrop); }

// A chart's title is text of the drawing, not of a cell: a control character, which no XML
// holds, is left out, and a title that begins with "=", which the library reads as a
// reference, begins with a space.
std::string chartText(std::string_view gbk) {
  std::string text;
  for (const char c : utf8(gbk)) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text.push_back(c);
  }
  if (text.starts_with('=')) text.insert(0, 1, ' ');
  return text;
}

// The letters of a column: 0 is "A", 26 "AA".
std::string columnName(int column) {
  char name[8] = {};
  lxw_col_to_name(name, static_cast<lxw_col_t>(column), LXW_FALSE);
  return name;
}

}  // namespace

Cell textCell(std::string_view gbk) {
  Cell cell;
  if (gbk.empty()) return cell;
  cell.kind = CellKind::kText;
  cell.text = std::string(gbk);
  return cell;
}

Cell numberCell(double value, int decimals) {
  Cell cell;
  cell.kind = CellKind::kNumber;
  cell.number = value;
  cell.decimals = std::clamp(decimals, 0, kMaxCellDecimals);
  return cell;
}

Cell percentCell(double ratio, int decimals) {
  Cell cell = numberCell(ratio, decimals);
  cell.kind = CellKind::kPercent;
  return cell;
}

Cell dateCell(CalendarDate date) {
  Cell cell;
  cell.kind = CellKind::kDate;
  cell.date = date;
  return cell;
}

std::string cellText(std::string_view gbk) {
  const std::string utf8 = gbkToUtf8(gbk, CutCharacter::kDrop);
  const std::string_view rest(utf8);
  std::string text;
  text.reserve(utf8.size());
  size_t characters = 0;
  for (size_t i = 0; i < rest.size();) {
    // What the library is given for the character at i, and how many bytes of it that is.
    std::string_view written;
    size_t read = 1;
    if (rest[i] == '\0') {
      written = kEscapedNul;
    } else if (rest[i] == '_' && startsEscape(rest, i)) {
      written = kEscapedUnderscore;
    } else {
      read = std::min(sequenceLength(static_cast<unsigned char>(rest[i])), rest.size() - i);
      written = rest.substr(i, read);
    }
    // The library counts the characters it is given, escapes included.
    const size_t count = written.size() == read ? 1 : written.size();
    if (characters + count > kMaxCellCharacters) break;
    characters += count;
    text += written;
    i += read;
  }
  return text;
}

namespace {

// What a mark asks for once the sheet's rows are known: the rows whose cell in column holds
// the rise or the fall text, or the cells of column above or below zero.
struct Mark {
  int column = 0;
  bool byText = false;
  std::string rise;  // UTF-8
  std::string fall;
};

}  // namespace

struct Workbook::State {
  lxw_workbook* book = nullptr;
  lxw_format* header = nullptr;
  lxw_format* headerDate = nullptr;
  lxw_format* text = nullptr;
  lxw_format* date = nullptr;
  lxw_format* rise = nullptr;
  lxw_format* fall = nullptr;
  std::array<lxw_format*, kMaxCellDecimals + 1> numbers{};
  std::array<lxw_format*, kMaxCellDecimals + 1> percents{};
  lxw_worksheet* sheet = nullptr;
  std::vector<int> widths;  // of the sheet begun last, by column
  lxw_row_t rows = 0;       // written to it, the header included
  std::vector<Mark> marks;  // of it
  std::string error;        // the first failure

  void check(lxw_error result) {
    if (result != LXW_NO_ERROR && error.empty()) error = lxw_strerror(result);
  }
  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
  lxw_format* numberFormat(int decimals, bool percent);
  lxw_format* markFormat(lxw_color_t text, lxw_color_t fill);
  lxw_worksheet* newSheet(std::string_view name);
  void setUpPages(bool repeatHeader);
  int writeCell(lxw_row_t row, lxw_col_t column, const Cell& cell, bool bold);
  void applyMark(const Mark& mark);
  void finishSheet();
  void addChart(const LineChart& chart);
};

lxw_format* Workbook::State::numberFormat(int decimals, bool percent) {
  lxw_format*& format = (percent ? percents : numbers)[static_cast<size_t>(decimals)];
  if (!format) {
    format = workbook_add_format(book);
    format_set_num_format(format, (::numberFormat(decimals) + (percent ? "%" : "")).c_str());
  }
  return format;
}

lxw_format* Workbook::State::markFormat(lxw_color_t textColour, lxw_color_t fillColour) {
  lxw_format* format = workbook_add_format(book);
  format_set_font_color(format, textColour);
  format_set_bg_color(format, fillColour);
  return format;
}

lxw_worksheet* Workbook::State::newSheet(std::string_view name) {
  finishSheet();
  sheet = workbook_add_worksheet(book, utf8(name).c_str());
  if (!sheet) fail("the sheet cannot be added");
  widths.clear();
  marks.clear();
  rows = 0;
  return sheet;
}

void Workbook::State::setUpPages(bool repeatHeader) {
  worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, kPaperA4);
  worksheet_fit_to_pages(sheet, 1, 0);
  if (repeatHeader) check(worksheet_repeat_rows(sheet, 0, 0));
  check(worksheet_set_footer(sheet, utf8(kFooter).c_str()));
}

// Writes the cell (text and dates bold where asked) and gives how wide it shows.
int Workbook::State::writeCell(lxw_row_t row, lxw_col_t column, const Cell& cell, bool bold) {
  switch (cell.kind) {
    case CellKind::kEmpty:
      break;
    case CellKind::kText: {
      const std::string shown = cellText(cell.text);
      check(worksheet_write_string(sheet, row, column, shown.c_str(), bold ? header : text));
      return textWidth(shown) + kTextIndent;
    }
    case CellKind::kNumber:
      check(worksheet_write_number(sheet, row, column, cell.number,
                                   numberFormat(cell.decimals, false)));
      return numberWidth(cell.number, cell.decimals);
    case CellKind::kPercent:
      check(worksheet_write_number(sheet, row, column, cell.number,
                                   numberFormat(cell.decimals, true)));
      return percentWidth(cell.number, cell.decimals);
    case CellKind::kDate: {
      lxw_datetime day = {cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
      check(worksheet_write_datetime(sheet, row, column, &day, bold ? headerDate : date));
      return kDateWidth;
    }
  }
  return 0;
}

void Workbook::State::applyMark(const Mark& mark) {
  const auto column = static_cast<lxw_col_t>(mark.column);
  const auto lastRow = rows - 1;
  const auto lastColumn = static_cast<lxw_col_t>(widths.size() - 1);
  for (const bool isRise : {true, false}) {
    lxw_conditional_format rule = {};
    rule.format = isRise ? rise : fall;
    std::string formula;
    if (mark.byText) {
      // Relative to the row, so that each row is marked by its own cell wherever a sort or
      // a filter puts it; a quote in the text is doubled, as a formula's string writes it.
      std::string quoted;
      for (const char c : isRise ? mark.rise : mark.fall) quoted.append(c == '"' ? 2 : 1, c);
      formula = "=$" + columnName(mark.column) + std::string(kFirstDataRow) + "=\"" + quoted + "\"";
      rule.type = LXW_CONDITIONAL_TYPE_FORMULA;
      rule.value_string = formula.data();
      check(worksheet_conditional_format_range(sheet, 1, 0, lastRow, lastColumn, &rule));
    } else {
      rule.type = LXW_CONDITIONAL_TYPE_CELL;
      rule.criteria =
          isRise ? LXW_CONDITIONAL_CRITERIA_GREATER_THAN : LXW_CONDITIONAL_CRITERIA_LESS_THAN;
      rule.value = 0;
      check(worksheet_conditional_format_range(sheet, 1, column, lastRow, column, &rule));
    }
  }
}

void Workbook::State::finishSheet() {
  if (!sheet) return;
  if (!widths.empty()) {
    const auto lastColumn = static_cast<lxw_col_t>(widths.size() - 1);
    for (lxw_col_t column = 0; column <= lastColumn; ++column) {
      check(worksheet_set_column(sheet, column, column, std::min(widths[column], kMaxColumnWidth),
                                 nullptr));
    }
    check(worksheet_autofilter(sheet, 0, 0, rows - 1, lastColumn));
    if (rows > 1) {
      for (const Mark& mark : marks) applyMark(mark);
    }
  }
  sheet = nullptr;
}

void Workbook::State::addChart(const LineChart& made) {
  lxw_chart* chart = workbook_add_chart(book, LXW_CHART_LINE);
  if (!chart) {
    fail("the chart cannot be added");
    return;
  }
  chart_title_set_name(chart, chartText(made.title).c_str());
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
  chart_axis_set_num_format(chart->x_axis, std::string(kChartDateFormat).c_str());
  for (const ChartSeries& line : made.series) {
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (!series) {
      fail("the chart's series cannot be added");
      return;
    }
    const auto range = [](const CellRange& cells, auto set, lxw_chart_series* to) {
      set(to, utf8(cells.sheet).c_str(), static_cast<lxw_row_t>(cells.firstRow),
          static_cast<lxw_col_t>(cells.firstColumn), static_cast<lxw_row_t>(cells.lastRow),
          static_cast<lxw_col_t>(cells.lastColumn));
    };
    range(line.categories, chart_series_set_categories, series);
    range(line.values, chart_series_set_values, series);
    chart_series_set_name_range(series, utf8(line.name.sheet).c_str(),
                                static_cast<lxw_row_t>(line.name.firstRow),
                                static_cast<lxw_col_t>(line.name.firstColumn));
    // A single mean between two gaps shows as its marker.
    chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
  }
  check(worksheet_insert_chart(sheet, static_cast<lxw_row_t>(made.row),
                               static_cast<lxw_col_t>(made.column), chart));
}

Workbook::Workbook(const RuntimeFileNames& names, WorkbookMemory memory)
    : state_(std::make_unique<State>()) {
  if (names.file.empty()) {
    state_->fail("the C runtime has no name for the file");
    return;
  }
  std::string folder = names.folder;
  lxw_workbook_options options = {};
  options.constant_memory = memory == WorkbookMemory::kConstant ? LXW_TRUE : LXW_FALSE;
  options.tmpdir = folder.empty() ? nullptr : folder.data();
  State& s = *state_;
  s.book = workbook_new_opt(names.file.c_str(), &options);
  if (!s.book) {
    s.fail("the workbook cannot be begun");
    return;
  }
  s.header = workbook_add_format(s.book);
  format_set_bold(s.header);
  format_set_indent(s.header, kTextIndent);
  s.text = workbook_add_format(s.book);
  format_set_indent(s.text, kTextIndent);
  s.date = workbook_add_format(s.book);
  format_set_num_format(s.date, std::string(kDateFormat).c_str());
  s.headerDate = workbook_add_format(s.book);
  format_set_bold(s.headerDate);
  format_set_num_format(s.headerDate, std::string(kDateFormat).c_str());
  s.rise = s.markFormat(kRiseText, kRiseFill);
  s.fall = s.markFormat(kFallText, kFallFill);
}

Workbook::~Workbook() {
  if (state_->book) lxw_workbook_free(state_->book);
}

void Workbook::addSheet(std::string_view name, const std::vector<Cell>& header, int frozenColumns) {
  State& s = *state_;
  if (!s.book || !s.newSheet(name)) return;
  for (lxw_col_t column = 0; column < header.size(); ++column) {
    s.widths.push_back(s.writeCell(0, column, header[column], true) + kHeaderMargin);
  }
  worksheet_freeze_panes(s.sheet, 1, static_cast<lxw_col_t>(frozenColumns));
  s.setUpPages(true);
  s.rows = 1;
}

void Workbook::addSheet(std::string_view name, const std::vector<std::string>& header,
                        int frozenColumns) {
  std::vector<Cell> cells;
  cells.reserve(header.size());
  for (const std::string& text : header) cells.push_back(textCell(text));
  addSheet(name, cells, frozenColumns);
}

void Workbook::addRow(const std::vector<Cell>& cells) {
  State& s = *state_;
  if (!s.sheet) return;
  if (s.rows >= LXW_ROW_MAX) {
    s.fail("more rows than a sheet holds");
    return;
  }
  const lxw_row_t row = s.rows++;
  if (cells.size() > s.widths.size()) s.widths.resize(cells.size(), 0);
  for (lxw_col_t column = 0; column < cells.size(); ++column) {
    const int width = s.writeCell(row, column, cells[column], false);
    s.widths[column] = std::max(s.widths[column], width + kCellMargin);
  }
}

void Workbook::commentOnHeader(std::string_view gbk) {
  State& s = *state_;
  if (!s.sheet) return;
  lxw_comment_options options = {};
  options.width = kCommentWidth;
  options.height = kCommentHeight;
  s.check(worksheet_write_comment_opt(s.sheet, 0, 0, utf8(gbk).c_str(), &options));
}

void Workbook::markRowsByText(int column, std::string_view rise, std::string_view fall) {
  if (state_->sheet) state_->marks.push_back({column, true, utf8(rise), utf8(fall)});
}

void Workbook::markSigns(int column) {
  if (state_->sheet) state_->marks.push_back({column, false, "", ""});
}

void Workbook::addChartSheet(std::string_view name, std::string_view title,
                             const std::vector<LineChart>& charts, int rowsPerPage) {
  State& s = *state_;
  if (!s.book || !s.newSheet(name)) return;
  // A sheet of no cells would keep the library's temporary file of its rows open (and, on
  // Windows, on the disk) until the program ends: the title is a cell.
  s.check(worksheet_write_string(s.sheet, 0, 0, cellText(title).c_str(), s.header));
  s.setUpPages(true);
  int lastRow = 0;
  for (const LineChart& chart : charts) {
    s.addChart(chart);
    lastRow = std::max(lastRow, chart.row);
  }
  // The library takes the rows before which a page begins, ended by a 0.
  std::vector<lxw_row_t> breaks;
  for (int row = 1 + rowsPerPage; rowsPerPage > 0 && row <= lastRow; row += rowsPerPage) {
    breaks.push_back(static_cast<lxw_row_t>(row));
  }
  breaks.push_back(0);
  if (breaks.size() > 1) s.check(worksheet_set_h_pagebreaks(s.sheet, breaks.data()));
  s.sheet = nullptr;
}

bool Workbook::close(std::string* err) {
  State& s = *state_;
  if (s.book) {
    s.finishSheet();
    // The library frees the workbook whether it could be written or not.
    s.check(workbook_close(s.book));
    s.book = nullptr;
  }
  if (!s.error.empty() && err) *err = s.error;
  return s.error.empty();
}
