/*
 * Normalizes dates and steps back from them by turning a date into a day number, subtracting, and
 * turning the result back. Both directions count years from March, so that a leap day falls at a
 * year's end and month lengths follow one formula.
 */
#include "export/calendar_dates.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "export/field_values.h"

namespace {

// Days since 1970-01-01 and back, in the proleptic Gregorian calendar, counted in eras of
// 400 years (146,097 days) that begin on a 1 March.
int64_t daysSinceEpoch(CalendarDate date) {
  // January and February belong to the year before: 2017-02-28 counts in 2016.
  const int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // March is month 0, so 2017-03-01 has dayOfYear 0, dayOfEra 6209 and day number 17226.
  const int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDaysSinceEpoch(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing, or a leap year's last day would land in the next
  // year.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::string isoText(CalendarDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace

std::optional<std::string> isoDate(std::string_view noteDate) {
  const std::optional<CalendarDate> date = calendarDate(noteDate);
  if (!date) return std::nullopt;
  return isoText(*date);
}

std::string daysBefore(std::string_view isoDate, int days) {
  const std::optional<CalendarDate> date = calendarDate(isoDate);
  // Text that is not a date comes back unchanged.
  if (!date) return std::string(isoDate);
  const int64_t first = daysSinceEpoch({1, 1, 1});
  // Clamped as a day number, before converting back: 10 days before 0001-01-05 gives 0001-01-01.
  return isoText(dateOfDaysSinceEpoch(std::max(first, daysSinceEpoch(*date) - days)));
}
