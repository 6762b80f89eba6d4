/*
 * Lays out header and rows in the same columns: code, year, one for each date, then the change, so
 * a row needs as many means as the trend has dates. The index that changeBase picks from the dates
 * serves as the base of trendCells.
 */
#include "export/trend_sheet.h"

#include <charconv>

#include "export/calendar_dates.h"
#include "export/workbook_cells.h"

namespace {

constexpr std::string_view kCodeHeader = "代码";
constexpr std::string_view kYearHeader = "年度";
constexpr std::string_view kChangeHeader = "30日变动幅度";
constexpr int kMeanDecimals = 4;

// A mean as the history keeps it, 4 decimals, written out as those decimals.
std::string meanText(double mean) {
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, mean, std::chars_format::fixed, kMeanDecimals);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

Cell changeCell(const std::optional<double>& earlier, const std::optional<double>& newest) {
  if (!earlier || !newest) return Cell();
  return relativeChangeCell(meanText(*earlier), meanText(*newest));
}

}  // namespace

std::vector<Cell> trendHeader(const ConsensusTrend& trend) {
  std::vector<Cell> header = {textCell(kCodeHeader), textCell(kYearHeader)};
  for (const std::string& date : trend.dates) header.push_back(dateOrTextCell(date));
  header.push_back(textCell(kChangeHeader));
  return header;
}

std::optional<size_t> changeBase(const std::vector<std::string>& dates) {
  if (dates.size() < 2) return std::nullopt;
  const std::string reach = daysBefore(dates.back(), kTrendChangeDays);
  // The dates have to ascend, and as YYYY-MM-DD they compare as text. The decrement in the
  // condition skips the newest date and still reaches index 0. With 2026-12-20 newest, the limit
  // is 2026-11-20: 2026-12-01 is too late, and 2026-11-20 itself counts.
  for (size_t at = dates.size() - 1; at-- > 0;) {
    if (dates[at] <= reach) return at;
  }
  return 0;
}

std::vector<Cell> trendCells(const TrendRow& row, std::optional<size_t> base) {
  std::vector<Cell> cells = {textCell(row.code), numberCell(row.fiscalYear, 0)};
  for (const std::optional<double>& mean : row.means) {
    // A missing mean still takes a cell, or later means would slip under the wrong dates.
    cells.push_back(mean ? numberCell(*mean, kMeanDecimals) : Cell());
  }
  // A base within the means also proves that there is a last one to read.
  const bool measured = base && *base < row.means.size();
  cells.push_back(measured ? changeCell(row.means[*base], row.means.back()) : Cell());
  return cells;
}
