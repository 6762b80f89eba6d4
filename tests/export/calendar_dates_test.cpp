/*
 * Runs two tables through the calendar functions: one of texts that may or may not name a day,
 * with their padded form, and one of days to count back from. Each case carries its own trace, so
 * a failure shows the date that caused it.
 */
#include "export/calendar_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(IsoDate, ThreeDigitRunsThatNameARealDay) {
  const struct {
    std::string date;
    // Empty where the text names no day of the years 1 to 9999.
    std::optional<std::string> want;
  } cases[] = {
      {"2017-09-30", "2017-09-30"},
      {"2017-9-3", "2017-09-03"},
      {"02017-009-030", "2017-09-30"},
      {"2016-02-29", "2016-02-29"},  // leap years: every fourth,
      {"2017-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},  // but not a century,
      {"2000-02-29", "2000-02-29"},  // unless it divides by 400
      {"2017-04-31", std::nullopt},
      {"2017-12-31", "2017-12-31"},
      {"2017-13-01", std::nullopt},
      {"2017-00-10", std::nullopt},
      {"2017-01-00", std::nullopt},
      {"0-01-01", std::nullopt},
      {"1-01-01", "0001-01-01"},
      {"9999-12-31", "9999-12-31"},
      {"10000-01-01", std::nullopt},
      {std::string(300, '9') + "-01-01", std::nullopt},
      {"2017-" + std::string(300, '0') + "9-30", "2017-09-30"},
      {"2017-09", std::nullopt},
      {"2017-09-30-01", std::nullopt},
      {"2017-09-", std::nullopt},
      {"-2017-09-30", std::nullopt},
      {"2017/09/30", std::nullopt},
      {"2017-09-3O", std::nullopt},
      {" 2017-09-30", std::nullopt},
      {"２０１７-09-30", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(isoDate(c.date), c.want);
  }
}

// Taking 28 days from 2026-12-24 uses 24 to reach November 30 and 4 more to reach November 26. The
// 146097 days are a full 400-year cycle of the calendar, so month and day stay the same. A count
// that would pass the first day of year 1 stops there.
TEST(DaysBefore, CountsBackOverMonthsYearsAndLeapDays) {
  const struct {
    std::string date;
    int days;
    std::string want;
  } cases[] = {
      {"2026-12-24", 0, "2026-12-24"},    {"2026-12-24", 1, "2026-12-23"},
      {"2017-03-01", 1, "2017-02-28"},    {"2016-03-01", 1, "2016-02-29"},
      {"2017-01-01", 1, "2016-12-31"},    {"2026-12-24", 28, "2026-11-26"},
      {"2026-12-24", 180, "2026-06-27"},  {"2017-03-01", 365, "2016-03-01"},
      {"2026-12-24", 3650, "2016-12-26"}, {"2000-03-01", 146097, "1600-03-01"},
      {"0001-01-05", 10, "0001-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date + " - " + std::to_string(c.days));
    EXPECT_EQ(daysBefore(c.date, c.days), c.want);
  }
}

}  // namespace
