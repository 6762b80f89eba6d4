#include "export/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "text/gbk_conversion.h"

namespace {

// What a cell holds at most, in characters.
constexpr size_t kMaxCellCharacters = 32767;
constexpr std::string_view kEscapedUnderscore = "_x005F_";
constexpr std::string_view kEscapedNul = "_x0000_";
constexpr std::string_view kDateFormat = "yyyy-mm-dd";
constexpr int kDateWidth = 10;
// A column is as wide as its widest cell and this much more; the header's filter button
// takes some room of its own.
constexpr int kCellMargin = 2;
constexpr int kHeaderMargin = 4;
constexpr int kMaxColumnWidth = 100;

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

// How many widths of a digit the text takes: a Chinese character two, an ASCII one one.
int displayWidth(std::string_view utf8) {
  int width = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) width += byte < 0x80 ? 1 : 2;
  }
  return width;
}

int numberWidth(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? static_cast<int>(end - buffer) : static_cast<int>(sizeof buffer);
}

std::string numberFormat(int decimals) {
  return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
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

struct Workbook::State {
  lxw_workbook* book = nullptr;
  lxw_format* bold = nullptr;
  lxw_format* date = nullptr;
  std::array<lxw_format*, kMaxCellDecimals + 1> numbers{};
  lxw_worksheet* sheet = nullptr;
  std::vector<int> widths;  // of the sheet begun last, by column
  lxw_row_t rows = 0;       // written to it, the header included
  std::string error;        // the first failure

  void check(lxw_error result) {
    if (result != LXW_NO_ERROR && error.empty()) error = lxw_strerror(result);
  }
  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
  lxw_format* numberFormat(int decimals);
  void finishSheet();
};

lxw_format* Workbook::State::numberFormat(int decimals) {
  lxw_format*& format = numbers[static_cast<size_t>(decimals)];
  if (!format) {
    format = workbook_add_format(book);
    format_set_num_format(format, ::numberFormat(decimals).c_str());
  }
  return format;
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
  }
  sheet = nullptr;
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
  state_->book = workbook_new_opt(names.file.c_str(), &options);
  if (!state_->book) {
    state_->fail("the workbook cannot be begun");
    return;
  }
  state_->bold = workbook_add_format(state_->book);
  format_set_bold(state_->bold);
  state_->date = workbook_add_format(state_->book);
  format_set_num_format(state_->date, std::string(kDateFormat).c_str());
}

Workbook::~Workbook() {
  if (state_->book) lxw_workbook_free(state_->book);
}

void Workbook::addSheet(std::string_view name, const std::vector<std::string>& header) {
  State& s = *state_;
  if (!s.book) return;
  s.finishSheet();
  s.sheet = workbook_add_worksheet(s.book, gbkToUtf8(name, CutCharacter::kDrop).c_str());
  if (!s.sheet) {
    s.fail("the sheet cannot be added");
    return;
  }
  s.widths.clear();
  for (lxw_col_t column = 0; column < header.size(); ++column) {
    const std::string text = cellText(header[column]);
    s.check(worksheet_write_string(s.sheet, 0, column, text.c_str(), s.bold));
    s.widths.push_back(displayWidth(text) + kHeaderMargin);
  }
  worksheet_freeze_panes(s.sheet, 1, 0);
  s.rows = 1;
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
    const Cell& cell = cells[column];
    int width = 0;
    switch (cell.kind) {
      case CellKind::kEmpty:
        break;
      case CellKind::kText: {
        const std::string text = cellText(cell.text);
        s.check(worksheet_write_string(s.sheet, row, column, text.c_str(), nullptr));
        width = displayWidth(text);
        break;
      }
      case CellKind::kNumber:
        s.check(worksheet_write_number(s.sheet, row, column, cell.number,
                                       s.numberFormat(cell.decimals)));
        width = numberWidth(cell.number, cell.decimals);
        break;
      case CellKind::kDate: {
        lxw_datetime date = {cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
        s.check(worksheet_write_datetime(s.sheet, row, column, &date, s.date));
        width = kDateWidth;
        break;
      }
    }
    s.widths[column] = std::max(s.widths[column], width + kCellMargin);
  }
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
