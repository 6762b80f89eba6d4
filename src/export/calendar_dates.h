// Note dates as calendar dates: the ISO form "YYYY-MM-DD" that sorts as text in date order,
// which the history database stores and compares, and days counted back from such a date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The ISO form of a note's date that is a calendarDate (field_values.h): three digit runs
// joined by "-" that name a real day of the Gregorian calendar, years 1 to 9999; else nothing.
//   isoDate("2017-9-30") == "2017-09-30", isoDate("2016-02-29") == "2016-02-29",
//   isoDate("2017-02-29") == std::nullopt, isoDate("2017-09") == std::nullopt
std::optional<std::string> isoDate(std::string_view noteDate);

// The ISO date `days` days before an ISO date that isoDate gives; never before 0001-01-01.
//   daysBefore("2017-03-01", 1) == "2017-02-28", daysBefore("2017-03-01", 365) == "2016-03-01"
std::string daysBefore(std::string_view isoDate, int days);
