/*
 * Reads a text as a whole or not at all: a blank, a stray sign or a missing part gives nothing
 * rather than a partial value. calendarDate cuts at the first two dashes, has countUpTo bound each
 * part, and then holds the day against the length of that month. plainDecimal converts nothing and
 * returns views into the text it was given.
 */
#include "export/field_values.h"

#include <array>
#include <charconv>

#include "text/string_helpers.h"

namespace {

constexpr size_t kYearDigits = 4;
constexpr int kLastYear = 9999;
constexpr int kMonths = 12;
constexpr int kLongestMonth = 31;

// A digit run as a number from 1 to most, else nothing.
std::optional<int> countUpTo(std::string_view digits, int most) {
  if (!allAsciiDigits(digits)) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A run too long for an int arrives here as an error, and "00" fails as less than 1.
  if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > most) {
    return std::nullopt;
  }
  return value;
}

int daysInMonth(int year, int month) {
  static constexpr std::array<int, kMonths> kDays = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

std::optional<PlainDecimal> plainDecimal(std::string_view text) {
  PlainDecimal decimal;
  decimal.negative = text.starts_with('-');
  if (decimal.negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  decimal.whole = text.substr(0, point);
  if (point != std::string_view::npos) decimal.fraction = text.substr(point + 1);
  // The fraction is tested only where a point was found, so "12" passes with an empty fraction and
  // "1." does not.
  if (!allAsciiDigits(decimal.whole) ||
      (point != std::string_view::npos && !allAsciiDigits(decimal.fraction))) {
    return std::nullopt;
  }
  return decimal;
}

bool isFourDigitYear(std::string_view text) {
  return text.size() == kYearDigits && allAsciiDigits(text);
}

std::optional<CalendarDate> calendarDate(std::string_view text) {
  const size_t first = text.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> year = countUpTo(text.substr(0, first), kLastYear);
  const std::optional<int> month = countUpTo(text.substr(first + 1, second - first - 1), kMonths);
  // A third dash falls into this part and fails the digit test, as in "2017-9-30-1".
  const std::optional<int> day = countUpTo(text.substr(second + 1), kLongestMonth);
  // The parts are tested first because daysInMonth indexes its table with the month.
  if (!year || !month || !day || *day > daysInMonth(*year, *month)) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}
