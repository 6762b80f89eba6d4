/*
 * Checks decimal arithmetic on figures kept as text, where results must be exact before they are
 * rounded. Summaries are compared as text with four decimals, and the standard deviation as a
 * double. Changes between two figures are tested in two steps, because relativeChange takes the
 * difference that figureChange returned.
 */
#include "export/decimal_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PlainDecimalAsDouble, NearestDoubleInfinityOrZeroBeyondTheRange) {
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(plainDecimalAsDouble("-0.16"), -0.16);
  EXPECT_EQ(plainDecimalAsDouble("12"), 12.0);
  // A double ends near 1.8 followed by 308 zeros, so 401 digits can only become infinity.
  EXPECT_EQ(plainDecimalAsDouble("1" + std::string(400, '0')), infinity);
  EXPECT_EQ(plainDecimalAsDouble("-1" + std::string(400, '0') + ".5"), -infinity);
  const double tiny = plainDecimalAsDouble("-0." + std::string(400, '0') + "1");
  EXPECT_EQ(tiny, 0.0);
  // Negative zero equals zero in a comparison, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(tiny));
}

struct SummaryCase {
  std::string name;
  std::vector<std::string> figures;
  std::string mean, median, min, max;
  // Empty for a single figure, which has no spread, and for figures too large for a double.
  std::optional<double> stddev;
};

TEST(SummarizeFigures, ExactDecimalsRoundedLikeASpreadsheet) {
  // This still fits a double, so two equal figures have a deviation of 0, while the 500 nines do
  // not fit and leave none.
  const std::string huge = "1" + std::string(300, '0');
  const std::string nines = std::string(500, '9');
  const SummaryCase cases[] = {
      {"one figure", {"0.5"}, "0.5000", "0.5000", "0.5000", "0.5000", std::nullopt},
      {"two figures", {"0.5", "0.8"}, "0.6500", "0.6500", "0.5000", "0.8000", 0.2121},
      {"three: the median is the middle one",
       {"0.5", "1.4", "0.6"},
       "0.8333",
       "0.6000",
       "0.5000",
       "1.4000",
       0.4933},
      // A running binary mean writes 6.1457 here.
      {"a tie in the mean goes up",
       {"6.1457", "6.1458"},
       "6.1458",
       "6.1458",
       "6.1457",
       "6.1458",
       0.0001},
      {"a tie in a negative mean goes down, away from zero",
       {"-6.1457", "-6.1458"},
       "-6.1458",
       "-6.1458",
       "-6.1458",
       "-6.1457",
       0.0001},
      {"ties of the figures and of their mean",
       {"0.00005", "-1.00015"},
       "-0.5001",
       "-0.5001",
       "-1.0002",
       "0.0001",
       0.7072},
      {"just below a tie",
       {"0.00004999", "0.00004999"},
       "0.0000",
       "0.0000",
       "0.0000",
       "0.0000",
       0.0},
      {"a negative that rounds to zero has no sign",
       {"-0.00004"},
       "0.0000",
       "0.0000",
       "0.0000",
       "0.0000",
       std::nullopt},
      {"negative figures",
       {"-0.16", "-0.3", "0.1"},
       "-0.1200",
       "-0.1600",
       "-0.3000",
       "0.1000",
       0.2030},
      {"a mean that divides without end",
       {"0.00001", "0.00001", "0.00002"},
       "0.0000",
       "0.0000",
       "0.0000",
       "0.0000",
       0.0},
      {"the median of an even count across zero",
       {"4", "-1", "3", "-2"},
       "1.0000",
       "1.0000",
       "-2.0000",
       "4.0000",
       2.9439},
      {"leading zeros and a negative zero",
       {"007.10", "-0"},
       "3.5500",
       "3.5500",
       "0.0000",
       "7.1000",
       5.0205},
      {"figures far beyond a double's digits",
       {huge, huge},
       huge + ".0000",
       huge + ".0000",
       huge + ".0000",
       huge + ".0000",
       0.0},
      {"a sum longer than any figure, and none in doubles",
       {nines, "1"},
       "5" + std::string(499, '0') + ".0000",
       "5" + std::string(499, '0') + ".0000",
       "1.0000",
       nines + ".0000",
       std::nullopt},
      {"a thousand decimals",
       {"0." + std::string(1000, '3')},
       "0.3333",
       "0.3333",
       "0.3333",
       "0.3333",
       std::nullopt},
      {"a tie a thousand decimals down",
       {"0.33335" + std::string(995, '0'), "0.4"},
       "0.3667",
       "0.3667",
       "0.3334",
       "0.4000",
       0.0471},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The views point into the strings of the case, which outlive the call.
    const std::vector<std::string_view> figures(c.figures.begin(), c.figures.end());
    const FigureSummary got = summarizeFigures(figures);
    EXPECT_EQ(got.mean, c.mean);
    EXPECT_EQ(got.median, c.median);
    EXPECT_EQ(got.min, c.min);
    EXPECT_EQ(got.max, c.max);
    // Stops here when only one side has a value, so that the dereference below never meets an
    // empty optional.
    ASSERT_EQ(got.stddev.has_value(), c.stddev.has_value());
    if (c.stddev) {
      // The wanted values have four decimals and the comparison allows only the last few bits, so
      // the deviation must arrive already rounded: 0.21213 would fail against 0.2121.
      EXPECT_DOUBLE_EQ(*got.stddev, *c.stddev);
    }
  }
}

// A revision's change and its change relative to the earlier figure, as written: never the
// noise of binary arithmetic (0.03 - 0.30 is -0.2699999999999996 in doubles).
TEST(FigureChange, IsTheExactDifferenceAndItsRatioToTheEarlierFigure) {
  // The change keeps as many decimals as the longer of the two figures: 12 less 007.10 is 4.90.
  // The ratio divides by the earlier figure without its sign, so -0.16 to 0.20 is 0.36 / 0.16 =
  // 2.25, a rise, and -1.5 to -3 is -1. An earlier figure of zero, however written, has no ratio.
  struct Case {
    std::string earlier;
    std::string later;
    std::string change;
    std::optional<std::string> relative;  // to 3 decimals: a percentage with 1
  };
  // Has more digits than a double can hold, so the 40 decimals of the change show that nothing was
  // lost on the way.
  const std::string longFigure = "0." + std::string(40, '3');
  const Case cases[] = {
      {"0.30", "0.03", "-0.27", "-0.900"},
      {"-0.16", "0.20", "0.36", "2.250"},
      {"1.00", "1.00", "0.00", "0.000"},
      {"0", "0.5", "0.5", std::nullopt},
      {"0.00", "-0.5", "-0.50", std::nullopt},
      {"-0", "1", "1", std::nullopt},
      {"0.5", "0.8", "0.3", "0.600"},
      {"3", "1", "-2", "-0.667"},            // 0.6666... rounds away from zero
      {"2", "2.001", "0.001", "0.001"},      // 0.0005: a tie goes up
      {"-2", "-2.001", "-0.001", "-0.001"},  // and down below zero, away from zero
      {"8", "8.0039", "0.0039", "0.000"},    // 0.0004875 rounds to zero, without a sign
      {"8", "7.9961", "-0.0039", "0.000"},
      {"007.10", "12", "4.90", "0.690"},
      {"-1.5", "-3", "-1.5", "-1.000"},  // a deeper loss is a fall however the sign stands
      {"99999999999999999999", "100000000000000000000", "1", "0.000"},
      {"0.1", longFigure, "0." + std::string(1, '2') + std::string(39, '3'), "2.333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier + " -> " + c.later);
    const std::string change = figureChange(c.earlier, c.later);
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(relativeChange(change, c.earlier, 3), c.relative);
  }
  // With no decimals asked for, the result has no point either.
  EXPECT_EQ(relativeChange("1", "3", 0), "0");
  EXPECT_EQ(relativeChange("2", "3", 0), "1");
  EXPECT_EQ(relativeChange("1", "3", 6), "0.333333");
}

}  // namespace
