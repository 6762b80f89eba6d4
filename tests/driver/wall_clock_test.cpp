/*
 * Checks that a UTC time and a local time of the same moment become one ISO timestamp and one
 * date, first from fixed inputs, then from the running clock.
 */
#include "driver/wall_clock.h"

#include <gtest/gtest.h>

#include "export/calendar_dates.h"

namespace {

TEST(WallClock, UtcTimestampAndLocalDate) {
  EXPECT_EQ(wallTimeOf({2026, 12, 24, 1, 52, 3}, {2026, 12, 24, 9, 52, 3}).utc,
            "2026-12-24T01:52:03Z");
  const WallTime eveningInChina = wallTimeOf({2026, 12, 31, 16, 5, 9}, {2027, 1, 1, 0, 5, 9});
  EXPECT_EQ(eveningInChina.utc, "2026-12-31T16:05:09Z");
  EXPECT_EQ(eveningInChina.localDate, "2027-01-01");

  const WallTime now = wallTimeNow();
  ASSERT_EQ(now.utc.size(), 20u);
  // Equality holds only for a real day already padded with zeros, since isoDate pads or refuses
  // other texts.
  EXPECT_EQ(isoDate(now.utc.substr(0, 10)), now.utc.substr(0, 10));
  EXPECT_EQ(now.utc.substr(10, 1), "T");
  EXPECT_EQ(now.utc.back(), 'Z');
  EXPECT_EQ(isoDate(now.localDate), now.localDate);
}

}  // namespace
