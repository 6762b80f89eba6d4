/*
 * Turns the values of records, consensus rows and revisions into typed spreadsheet cells, and
 * supplies the headers that stand above them. Values that arrive as file text go through
 * converters that try a number or a date first and fall back to the text as written. The row
 * builders call these converters column by column, in an order that has to stay that of the
 * matching header, since nothing here ties the two together. Figures from file text keep their own
 * decimals, while figures of the history show a fixed count.
 */
#include "export/workbook_cells.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "export/decimal_figures.h"

namespace {

// A spreadsheet's number holds 15 significant decimal digits exactly.
constexpr size_t kMaxSignificantDigits = 15;
constexpr int kFirstDateYear = 1900;
constexpr int kFigureDecimals = 4;
// A percentage with 1 decimal is a ratio with 3.
constexpr int kChangeDecimals = 1;
constexpr int kRatioDecimals = kChangeDecimals + 2;
constexpr std::string_view kSame = "维持";
constexpr std::string_view kNewNote = "是";

const std::vector<std::string> kRecordsHeader = {
    "代码", "日期", "研究机构", "摘要", "首个预测年度", "首年EPS", "次年EPS", "第三年EPS"};
constexpr std::string_view kNewNoteHeader = "新增";
const std::vector<std::string> kConsensusHeader = {"代码",   "年度", "机构数", "均值",
                                                   "中位数", "最低", "最高"};
const std::vector<std::string> kHistoryConsensusHeader = {"标准差", "上调家数", "下调家数"};
constexpr std::string_view kLatestHeader = "最新日期";
const std::vector<std::string> kRevisionsHeader = {
    "代码", "研究机构", "年度", "原日期", "原EPS", "新日期", "新EPS", "变动", "变动幅度", "方向"};

// Counts from the first nonzero digit on, across the decimal point, so leading zeros are free and
// trailing zeros are not: "0.050" has 2, "100" has 3 and "0.00" has 0.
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
  // numberCell clamps its decimals, so a longer fraction has to be turned away here, or it would
  // show fewer digits than were written.
  if (!decimal || decimal->fraction.size() > static_cast<size_t>(kMaxCellDecimals) ||
      significantDigits(*decimal) > kMaxSignificantDigits) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return numberCell(value, static_cast<int>(decimal->fraction.size()));
}

// Stricter than figureCell: a text that is not a four-digit year stays text, even where it would
// read as a number.
Cell yearCell(std::string_view text) {
  if (!isFourDigitYear(text)) return textCell(text);
  return spreadsheetNumber(text).value_or(textCell(text));
}

// The consensus file's columns: code, year, houses, mean, median, min, max, latest.
constexpr std::array<Cell (*)(std::string_view), 8> kConsensusColumns = {
    textCell,   figureCell, figureCell, figureCell,
    figureCell, figureCell, figureCell, dateOrTextCell};

// Gives the same constants that the revisions sheet's marks compare with, so a changed wording
// reaches both; the text for an unchanged figure matches neither, and its row stays uncoloured.
std::string_view directionText(RevisionDirection direction) {
  switch (direction) {
    case RevisionDirection::kUp:
      return kRevisionUp;
    case RevisionDirection::kDown:
      return kRevisionDown;
    case RevisionDirection::kSame:
      break;
  }
  return kSame;
}

// A figure of the history, shown with 4 decimals.
Cell historyFigureCell(std::string_view figure) {
  // Only the display is fixed: 0.30 shows as "0.3000", and the cell keeps any further digits the
  // number has.
  return numberCell(plainDecimalAsDouble(figure), kFigureDecimals);
}

}  // namespace

std::vector<std::string> recordsHeader(bool withHistory) {
  std::vector<std::string> header = kRecordsHeader;
  // Last, because writeRecords appends the matching cell after those of recordCells.
  if (withHistory) header.emplace_back(kNewNoteHeader);
  return header;
}

std::vector<std::string> consensusHeader(bool withHistory) {
  std::vector<std::string> header = kConsensusHeader;
  if (withHistory) {
    // Goes in before the latest date, which gives 7 + 3 + 1 = 11 columns, in the order that
    // consensusCells builds from a ConsensusRow; without the history the 8 are those of
    // kConsensusColumns.
    header.insert(header.end(), kHistoryConsensusHeader.begin(), kHistoryConsensusHeader.end());
  }
  header.emplace_back(kLatestHeader);
  return header;
}

std::vector<std::string> revisionsHeader() { return kRevisionsHeader; }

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

Cell relativeChangeCell(std::string_view earlier, std::string_view later) {
  // From "0.30" to "0.03" the change is -0.27, which relative to 0.30 is -0.9, shown as "-90.0%".
  const std::optional<std::string> ratio =
      relativeChange(figureChange(earlier, later), earlier, kRatioDecimals);
  return ratio ? percentCell(plainDecimalAsDouble(*ratio), kChangeDecimals) : Cell();
}

Cell newNoteCell(bool isNew) { return isNew ? textCell(kNewNote) : Cell(); }

std::vector<Cell> consensusCells(const CsvRow& row) {
  std::vector<Cell> cells;
  cells.reserve(row.size());
  for (size_t column = 0; column < row.size(); ++column) {
    // A column beyond the 8 known ones is kept as text, and a shorter row gives fewer cells.
    cells.push_back(column < kConsensusColumns.size() ? kConsensusColumns[column](row[column])
                                                      : textCell(row[column]));
  }
  return cells;
}

std::vector<Cell> consensusCells(const ConsensusRow& row) {
  const auto figure = [](double value) { return numberCell(value, kFigureDecimals); };
  return {textCell(row.code),
          numberCell(static_cast<double>(row.fiscalYear), 0),
          numberCell(static_cast<double>(row.houses), 0),
          figure(row.mean),
          figure(row.median),
          figure(row.min),
          figure(row.max),
          row.stddev ? figure(*row.stddev) : Cell(),
          numberCell(static_cast<double>(row.up), 0),
          numberCell(static_cast<double>(row.down), 0),
          dateOrTextCell(row.latest)};
}

std::vector<Cell> revisionCells(const RevisionRow& row) {
  // The direction must stay at index 9, because kRevisionDirectionColumn tells the marks where to
  // look for it.
  return {textCell(row.code),
          textCell(row.house),
          numberCell(row.fiscalYear, 0),
          dateOrTextCell(row.prevDateIso),
          historyFigureCell(row.prevFigure),
          dateOrTextCell(row.dateIso),
          historyFigureCell(row.figure),
          historyFigureCell(figureChange(row.prevFigure, row.figure)),
          relativeChangeCell(row.prevFigure, row.figure),
          textCell(directionText(row.direction))};
}
