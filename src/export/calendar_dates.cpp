#include "export/calendar_dates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "text/string_helpers.h"

namespace {

constexpr int kLastYear = 9999;

struct Civil {
  int year = 0;
  int month = 0;
  int day = 0;
};

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// A digit run of any length as a number up to limit, or -1 when it is above it.
int valueUpTo(std::string_view digits, int limit) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  digits.remove_prefix(first);
  if (digits.size() > 4) return -1;
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value <= limit ? value : -1;
}

// Days since 1970-01-01 and back, in the proleptic Gregorian calendar, counted in eras of
// 400 years (146,097 days) that begin on a 1 March.
int64_t daysFromCivil(Civil date) {
  const int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Civil civilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  Civil date;
  date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::string isoText(Civil date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<Civil> civilOf(std::string_view text) {
  std::array<std::string_view, 3> parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dash = i + 1 < parts.size() ? text.find('-') : text.size();
    if (dash == std::string_view::npos) return std::nullopt;
    parts[i] = text.substr(0, dash);
    if (!allAsciiDigits(parts[i])) return std::nullopt;
    text.remove_prefix(std::min(dash + 1, text.size()));
  }
  const Civil date{valueUpTo(parts[0], kLastYear), valueUpTo(parts[1], 12),
                   valueUpTo(parts[2], 31)};
  if (date.year < 1 || date.month < 1 || date.day < 1 ||
      date.day > daysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

}  // namespace

std::optional<std::string> isoDate(std::string_view noteDate) {
  const std::optional<Civil> date = civilOf(noteDate);
  if (!date) return std::nullopt;
  return isoText(*date);
}

std::string daysBefore(std::string_view isoDate, int days) {
  const std::optional<Civil> date = civilOf(isoDate);
  if (!date) return std::string(isoDate);
  const int64_t first = daysFromCivil({1, 1, 1});
  return isoText(civilFromDays(std::max(first, daysFromCivil(*date) - days)));
}
