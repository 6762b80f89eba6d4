// The workbook's sheet 趋势: for each listed code and fiscal year, the consensus mean at each of
// the last run dates of the history, and how much it moved over about a month.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/workbook.h"
#include "export/workbook_history.h"

inline constexpr std::string_view kTrendSheet = "趋势";
inline constexpr int kTrendDates = 30;  // the last run dates shown
inline constexpr int kTrendYears = 2;   // fiscal years of a code, from the run's year on
// The columns: 代码, 年度, a mean for each date (headed by the date), then the change.
inline constexpr int kTrendFirstDateColumn = 2;
inline constexpr int kTrendCodeColumns = 2;  // stay in view when the dates scroll
// The change is measured over at least this many days where the dates reach back so far.
inline constexpr int kTrendChangeDays = 30;

// 代码, 年度, each date (a date cell, which a chart's axis reads as a date), 30日变动幅度.
std::vector<Cell> trendHeader(const ConsensusTrend& trend);

// Which date the change is measured from: the newest date at least kTrendChangeDays before
// the newest, or the oldest when none is that old; none when there is no earlier date.
//   changeBase({"2026-11-01", "2026-11-20", "2026-12-01", "2026-12-20"}) == 1
std::optional<size_t> changeBase(const std::vector<std::string>& dates);

// A row's cells: the code as text, the year and each mean as numbers (means with 4
// decimals; empty where the group had no houses), and the change from the mean at the date
// `base` to the newest mean relative to the earlier's size, as a percentage with 1 decimal,
// exactly from the means' decimals (empty where either is missing or the earlier is 0).
std::vector<Cell> trendCells(const TrendRow& row, std::optional<size_t> base);
