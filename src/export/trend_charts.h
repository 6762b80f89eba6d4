// The workbook's sheet 图表: a line chart of the consensus mean for each of the first listed
// codes, drawn from the cells of the sheet 趋势 (so a change there redraws it), both fiscal
// years as two lines over the run dates, laid out two charts a row below the sheet's title.
#pragma once

#include <string_view>
#include <vector>

#include "export/workbook.h"
#include "export/workbook_history.h"

inline constexpr std::string_view kChartSheet = "图表";
// How many codes get a chart unless the settings say otherwise, and the most that may.
inline constexpr int kDefaultTrendCharts = 30;
inline constexpr int kMostTrendCharts = 200;
// The sheet's title, in its first row; the charts stand below it.
inline constexpr std::string_view kChartSheetTitle = "一致预期EPS走势：数据取自“趋势”表";
inline constexpr int kFirstChartRow = 1;
// A chart takes 480 by 288 pixels: 8 columns of 64 and 16 rows of 20 hold it with a gap.
inline constexpr int kChartsPerRow = 2;
inline constexpr int kChartColumns = 8;
inline constexpr int kChartRows = 16;
// Two rows of charts fit a page across A4 at the scale that fits the page's width.
inline constexpr int kChartRowsPerPage = 2 * kChartRows;

// One chart for each of the first `charts` codes of the trend's rows (a code's rows stand
// together), titled "代码 一致预期EPS": a series for each of the code's fiscal years, named by
// its 年度 cell, its points the row's means, the dates of the header row on the axis. None
// without a date.
//   for rows 600000/2026, 600000/2027 and 3 dates: one chart at row 1, column 0, whose first
//   series is named by 趋势!B2, its points 趋势!C2:E2 over 趋势!C1:E1
std::vector<LineChart> trendCharts(const ConsensusTrend& trend, int charts);
