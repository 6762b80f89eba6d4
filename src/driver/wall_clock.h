// The clock of a run, read where the run starts and ends and nowhere deeper, so that tests
// can hand in their own: the moment in UTC for the history's timestamps, and the local date
// that the run's consensus is "as of". And a clock that only goes forward, for how long ago
// something was shown.
#pragma once

#include <functional>
#include <string>

struct WallTime {
  std::string utc;        // "2026-12-24T01:52:03Z"
  std::string localDate;  // "2026-12-24", in the user's time zone
};

using WallClock = std::function<WallTime()>;

// The fields of a moment, as the platform gives them.
struct ClockFields {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Writes the moment in UTC and the local date of that moment.
//   wallTimeOf({2026, 12, 24, 1, 52, 3}, {2026, 12, 24, 9, 52, 3})
//   == {"2026-12-24T01:52:03Z", "2026-12-24"}
WallTime wallTimeOf(const ClockFields& utc, const ClockFields& local);

// Now, from the system clock and time zone.
WallTime wallTimeNow();

// Milliseconds since some moment before, never going back when the system clock is set.
long long steadyMillis();
