/*
 * Checks the trend sheet's date of comparison, its rows and its header. The index that changeBase
 * finds among the dates is the kind that trendCells takes as its base among the means, so the two
 * have to count alike. Cells are compared through describe, which gives each one's type and shown
 * value as text.
 */
#include "export/trend_sheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/described_cells.h"

namespace {

TEST(TrendSheet, TheChangeIsMeasuredFromAboutAMonthBefore) {
  struct Case {
    std::string name;
    std::vector<std::string> dates;
    // An index into dates, which run from oldest to newest; the last is the day measured back
    // from.
    std::optional<size_t> want;
  };
  const Case cases[] = {
      {"the newest date at least 30 days before",
       {"2026-11-01", "2026-11-20", "2026-11-26", "2026-12-01", "2026-12-20"},
       1},
      {"exactly 30 days before counts",
       {"2026-11-01", "2026-11-20", "2026-11-21", "2026-12-20"},
       1},
      {"none that old: the oldest", {"2026-11-25", "2026-12-01", "2026-12-20"}, 0},
      {"across a year", {"2025-12-01", "2025-12-02", "2026-01-01"}, 1},
      {"two dates", {"2026-12-19", "2026-12-20"}, 0},
      {"a single date has nothing earlier", {"2026-12-20"}, std::nullopt},
      {"no date", {}, std::nullopt},
  };
  // In the first case 30 days before 2026-12-20 is 2026-11-20, index 1; 2026-11-26 is only 24 days
  // before and is passed over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(changeBase(c.dates), c.want);
  }
}

// The means as the history keeps them, to 4 decimals; the change is exact from those
// decimals (0.7186 from 0.7000 is 2.657...%, 2.7%), empty where a mean is missing or the
// earlier is 0.
TEST(TrendSheet, ARowHoldsTheMeansAndTheirChange) {
  struct Case {
    std::string name;
    std::vector<std::optional<double>> means;
    // Points at the earlier mean; the later one is the last in the list. From base 1, 2.2 to
    // 2.0167 is -8.3%.
    std::optional<size_t> base;
    std::vector<std::string> want;
  };
  // The change is divided by the size of the earlier mean, without its sign: -0.2 to -0.1 is 0.1 /
  // 0.2, a rise of 50%. In the last case 0.004 / 8 is exactly 0.05%, which gives 0.1%.
  const Case cases[] = {
      {"a rise",
       {0.7, 0.705, 0.7186},
       0,
       {"text 600519", "number 2026", "number 0.7000", "number 0.7050", "number 0.7186",
        "percent 2.7%"}},
      {"a fall from the date given",
       {2.4, 2.2, 2.0167},
       1,
       {"text 600519", "number 2026", "number 2.4000", "number 2.2000", "number 2.0167",
        "percent -8.3%"}},
      {"a loss that narrows is a rise",
       {-0.2, std::nullopt, -0.1},
       0,
       {"text 600519", "number 2026", "number -0.2000", "empty", "number -0.1000",
        "percent 50.0%"}},
      {"no houses then",
       {std::nullopt, 1.5},
       0,
       {"text 600519", "number 2026", "empty", "number 1.5000", "empty"}},
      {"no houses now",
       {1.5, std::nullopt},
       0,
       {"text 600519", "number 2026", "number 1.5000", "empty", "empty"}},
      {"an earlier mean of 0",
       {0.0, 0.5},
       0,
       {"text 600519", "number 2026", "number 0.0000", "number 0.5000", "empty"}},
      {"no earlier date",
       {0.5},
       std::nullopt,
       {"text 600519", "number 2026", "number 0.5000", "empty"}},
      {"a tie rounds away from zero",
       {8.0, 8.004},
       0,
       {"text 600519", "number 2026", "number 8.0000", "number 8.0040", "percent 0.1%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(trendCells({"600519", 2026, c.means}, c.base)), c.want);
  }
}

// The header depends on the dates alone, so a trend without rows will do.
TEST(TrendSheet, TheHeaderHasADateForEachRunDate) {
  const ConsensusTrend trend{{"2026-11-20", "2026-12-26"}, {}};
  EXPECT_EQ(describe(trendHeader(trend)),
            (std::vector<std::string>{"text 代码", "text 年度", "date 2026-11-20",
                                      "date 2026-12-26", "text 30日变动幅度"}));
}

}  // namespace
