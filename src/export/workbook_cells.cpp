#include "export/workbook_cells.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace {

// A spreadsheet's number holds 15 significant decimal digits exactly.
constexpr size_t kMaxSignificantDigits = 15;
constexpr int kFirstDateYear = 1900;
constexpr int kRevisionDecimals = 4;
constexpr std::string_view kUp = "上调";
constexpr std::string_view kDown = "下调";
constexpr std::string_view kSame = "维持";

size_t significantDigits(const PlainDecimal& decimal) {
  size_t count = 0;
  for (const std::string_view part : {decimal.whole, decimal.fraction}) {
    for (const char c : part) {
      if (count > 0 || c != '0') ++count;
    }
  }
  return count;
}

// The number a spreadsheet holds exactly for the text, and its decimals; nothing for a text
// that is not a plain decimal or holds more than the number can.
std::optional<Cell> spreadsheetNumber(std::string_view text) {
  const std::optional<PlainDecimal> decimal = plainDecimal(text);
  if (!decimal || decimal->fraction.size() > static_cast<size_t>(kMaxCellDecimals) ||
      significantDigits(*decimal) > kMaxSignificantDigits) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return numberCell(value, static_cast<int>(decimal->fraction.size()));
}

Cell yearCell(std::string_view text) {
  if (!isFourDigitYear(text)) return textCell(text);
  return spreadsheetNumber(text).value_or(textCell(text));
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

Cell figureCell(std::string_view text) {
  if (text.empty()) return Cell();
  return spreadsheetNumber(text).value_or(textCell(text));
}

Cell dateOrTextCell(std::string_view text) {
  const std::optional<CalendarDate> date = calendarDate(text);
  if (date && date->year >= kFirstDateYear) return dateCell(*date);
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
