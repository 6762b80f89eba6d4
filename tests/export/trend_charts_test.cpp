/*
 * Checks which codes get a line chart, which cells its series are drawn from and where it is
 * placed on its sheet. The trends are made up by trendOf, with two rows a code, and reference
 * turns the zero-based ranges into spreadsheet notation so that the expected values can be read
 * against the sheet.
 */
#include "export/trend_charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A range written as a spreadsheet's reference would name it, rows and columns from 1.
std::string reference(const CellRange& range) {
  // The column is a single letter, so this holds for columns 0 to 25 only.
  const auto cell = [](int row, int column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
  };
  std::string text = range.sheet + "!" + cell(range.firstRow, range.firstColumn);
  if (range.lastRow != range.firstRow || range.lastColumn != range.firstColumn) {
    text += ":" + cell(range.lastRow, range.lastColumn);
  }
  return text;
}

ConsensusTrend trendOf(const std::vector<std::string>& codes, size_t dates) {
  ConsensusTrend trend;
  // Starting at day 10 keeps two digits without padding; up to 22 dates stay within December.
  for (size_t n = 0; n < dates; ++n) trend.dates.push_back("2026-12-" + std::to_string(10 + n));
  for (const std::string& code : codes) {
    for (int year = 2026; year < 2028; ++year) {
      trend.rows.push_back({code, year, std::vector<std::optional<double>>(dates, 0.5)});
    }
  }
  return trend;
}

TEST(TrendCharts, EachOfTheFirstCodesHasAChartOfItsYearsDrawnFromTheTrendSheet) {
  const std::vector<LineChart> charts = trendCharts(trendOf({"600519", "000858", "300750"}, 3), 30);
  ASSERT_EQ(charts.size(), 3u);
  EXPECT_EQ(charts[1].title, "000858 一致预期EPS");
  std::vector<std::string> series;
  for (const ChartSeries& line : charts[1].series) {
    series.push_back(reference(line.name) + " " + reference(line.values) + " over " +
                     reference(line.categories));
  }
  // The second code has the trend's third and fourth rows, which stand on sheet rows 4 and 5 below
  // the header. Three dates fill columns C to E.
  EXPECT_EQ(series, (std::vector<std::string>{"趋势!B4 趋势!C4:E4 over 趋势!C1:E1",
                                              "趋势!B5 趋势!C5:E5 over 趋势!C1:E1"}));
  // Below the sheet's title, two a row: 8 columns apart, and 16 rows down for the next two.
  std::vector<std::pair<int, int>> places;
  for (const LineChart& chart : charts) places.emplace_back(chart.row, chart.column);
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{1, 0}, {1, 8}, {17, 0}}));
}

TEST(TrendCharts, AsManyAsAskedAndNoneWithoutADate) {
  const ConsensusTrend trend = trendOf({"600519", "000858", "300750"}, 2);
  EXPECT_EQ(trendCharts(trend, 2).size(), 2u);
  EXPECT_EQ(trendCharts(trend, 0).size(), 0u);
  // Asking for more charts than there are codes gives one for each code.
  EXPECT_EQ(trendCharts(trend, 200).size(), 3u);
  EXPECT_EQ(trendCharts(trendOf({"600519"}, 0), 30).size(), 0u);
  EXPECT_EQ(trendCharts(trendOf({}, 3), 30).size(), 0u);
}

}  // namespace
