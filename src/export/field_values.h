// What a field of the run's files holds, read by one set of rules wherever it counts: a plain
// decimal (the figures that the consensus counts and the workbook shows as numbers), a
// four-digit year, a calendar date.
#pragma once

#include <optional>
#include <string_view>

// The parts of a plain decimal: an optional "-", digits, and optionally a point and digits.
//   plainDecimal("-0.16") gives {true, "0", "16"};  plainDecimal("12") gives {false, "12", ""}
//   plainDecimal("1."), (".5"), ("+1"), ("1e2"), ("0.5元"), ("") give nothing
struct PlainDecimal {
  bool negative = false;
  std::string_view whole;     // the digits before the point
  std::string_view fraction;  // the digits after it, empty without a point
};
std::optional<PlainDecimal> plainDecimal(std::string_view text);

// Exactly four ASCII digits: "2017", "0123".
bool isFourDigitYear(std::string_view text);

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Three digit runs joined by "-" that name a day of the Gregorian calendar in the years 1 to
// 9999, leading zeros allowed.
//   calendarDate("2017-9-30") == CalendarDate{2017, 9, 30}
//   calendarDate("2018-02-31"), ("2017-09-30 "), ("0-01-01"), ("10000-01-01") give nothing
std::optional<CalendarDate> calendarDate(std::string_view text);
