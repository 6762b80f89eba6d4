/*
 * Walks the trend's rows once: a new code opens a chart, and each row adds a series to the chart
 * opened last. Series refer to cells of the trend sheet, so the rows and columns computed here
 * have to follow that sheet's layout.
 */
#include "export/trend_charts.h"

#include <string>

#include "export/trend_sheet.h"

namespace {

constexpr std::string_view kTitleEnd = " 一致预期EPS";
constexpr int kYearColumn = 1;

CellRange trendCells(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  return {std::string(kTrendSheet), firstRow, firstColumn, lastRow, lastColumn};
}

}  // namespace

std::vector<LineChart> trendCharts(const ConsensusTrend& trend, int charts) {
  std::vector<LineChart> made;
  if (trend.dates.empty()) return made;
  const int lastDateColumn = kTrendFirstDateColumn + static_cast<int>(trend.dates.size()) - 1;
  for (size_t at = 0; at < trend.rows.size(); ++at) {
    const TrendRow& row = trend.rows[at];
    if (at == 0 || row.code != trend.rows[at - 1].code) {
      // The limit is tested only where a code begins, so the last chart still gets all its series.
      if (static_cast<int>(made.size()) >= charts) break;
      const int number = static_cast<int>(made.size());
      // Integer division comes first: chart number 3 stands at row 1 + 1 * 16 = 17 and column 1 *
      // 8 = 8.
      made.push_back({row.code + std::string(kTitleEnd),
                      {},
                      kFirstChartRow + number / kChartsPerRow * kChartRows,
                      number % kChartsPerRow * kChartColumns});
    }
    // The header is the sheet's first row.
    const int sheetRow = static_cast<int>(at) + 1;
    made.back().series.push_back(
        {trendCells(sheetRow, kYearColumn, sheetRow, kYearColumn),
         trendCells(0, kTrendFirstDateColumn, 0, lastDateColumn),
         trendCells(sheetRow, kTrendFirstDateColumn, sheetRow, lastDateColumn)});
  }
  return made;
}
