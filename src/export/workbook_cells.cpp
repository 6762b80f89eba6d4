#include "export/workbook_cells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace {

// A spreadsheet's number holds 15 significant decimal digits exactly.
constexpr size_t kMaxSignificantDigits = 15;
constexpr size_t kYearDigits = 4;
constexpr int kFirstDateYear = 1900;
constexpr int kLastDateYear = 9999;
constexpr int kRevisionDecimals = 4;
constexpr std::string_view kUp = "上调";
constexpr std::string_view kDown = "下调";
constexpr std::string_view kSame = "维持";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

size_t significantDigits(std::string_view whole, std::string_view fraction) {
  size_t count = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (count > 0 || c != '0') ++count;
    }
  }
  return count;
}

// A digit run as a number no greater than most, else nothing.
std::optional<int> smallNumber(std::string_view digits, int most) {
  if (!allDigits(digits)) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value > most) {
    return std::nullopt;
  }
  return value;
}

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

Cell yearCell(std::string_view text) {
  if (text.size() != kYearDigits || !allDigits(text)) return textCell(text);
  return numberCell(plainDecimal(text).value_or(PlainDecimal()).value, 0);
}

// The consensus file's columns: code, year, houses, mean, median, min, max, latest.
constexpr std::array<Cell (*)(std::string_view), 8> kConsensusColumns = {
    textCell,   figureCell, figureCell, figureCell,
    figureCell, figureCell, figureCell, dateOrTextCell};

std::string_view directionText(RevisionDirection direction) {
  switch (direction) {
    case RevisionDirection::kUp:
      return kUp;
    case RevisionDirection::kDown:
      return kDown;
    case RevisionDirection::kSame:
      break;
  }
  return kSame;
}

}  // namespace

std::optional<PlainDecimal> plainDecimal(std::string_view text) {
  std::string_view magnitude = text;
  if (magnitude.starts_with('-')) magnitude.remove_prefix(1);
  const size_t point = magnitude.find('.');
  const std::string_view whole = magnitude.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : magnitude.substr(point + 1);
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction))) {
    return std::nullopt;
  }
  if (fraction.size() > static_cast<size_t>(kMaxCellDecimals) ||
      significantDigits(whole, fraction) > kMaxSignificantDigits) {
    return std::nullopt;
  }
  PlainDecimal decimal;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), decimal.value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  decimal.decimals = static_cast<int>(fraction.size());
  return decimal;
}

std::optional<CalendarDate> calendarDate(std::string_view text) {
  const size_t first = text.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> year = smallNumber(text.substr(0, first), kLastDateYear);
  const std::optional<int> month = smallNumber(text.substr(first + 1, second - first - 1), 12);
  const std::optional<int> day = smallNumber(text.substr(second + 1), 31);
  if (!year || !month || !day || *year < kFirstDateYear || *month < 1 || *day < 1 ||
      *day > daysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return CalendarDate{*year, *month, *day};
}

Cell figureCell(std::string_view text) {
  if (text.empty()) return Cell();
  if (const std::optional<PlainDecimal> decimal = plainDecimal(text)) {
    return numberCell(decimal->value, decimal->decimals);
  }
  return textCell(text);
}

Cell dateOrTextCell(std::string_view text) {
  if (const std::optional<CalendarDate> date = calendarDate(text)) return dateCell(*date);
  return textCell(text);
}

std::vector<Cell> recordCells(const CodedRecord& coded) {
  const ReportRecord& r = coded.record;
  return {textCell(coded.code), dateOrTextCell(r.date), textCell(r.author), textCell(r.comment),
          yearCell(r.year),     figureCell(r.eps1),     figureCell(r.eps2), figureCell(r.eps3)};
}

std::vector<Cell> consensusCells(const CsvRow& row) {
  std::vector<Cell> cells;
  cells.reserve(row.size());
  for (size_t column = 0; column < row.size(); ++column) {
    cells.push_back(column < kConsensusColumns.size() ? kConsensusColumns[column](row[column])
                                                      : textCell(row[column]));
  }
  return cells;
}

std::vector<Cell> revisionCells(const RevisionRow& row) {
  return {textCell(row.code),
          textCell(row.house),
          numberCell(row.fiscalYear, 0),
          dateOrTextCell(row.dateIso),
          dateOrTextCell(row.prevDateIso),
          numberCell(row.prevEps, kRevisionDecimals),
          numberCell(row.eps, kRevisionDecimals),
          numberCell(row.change, kRevisionDecimals),
          textCell(directionText(row.direction))};
}
