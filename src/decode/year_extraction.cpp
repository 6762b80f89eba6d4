#include "decode/year_extraction.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

constexpr size_t kWindowBytes = 16;
// A year written 17 means 2017.
constexpr std::string_view kCenturyPrefix = "20";
constexpr size_t kShortYearDigits = 2;
constexpr int kFirstYearAbove = 2015;
constexpr int kFirstYearBelow = 2030;

std::string fullYear(const std::string& number) {
  if (number.size() != kShortYearDigits) return number;
  std::string year(kCenturyPrefix);
  return year.append(number);
}

}  // namespace

bool getYear(ReportRecord& record, const std::string& text, int position) {
  const size_t windowAt = std::min<size_t>(static_cast<size_t>(std::max(position, 0)), text.size());
  const std::string_view window = std::string_view(text).substr(windowAt, kWindowBytes);
  const std::vector<std::string> numbers = regexMatchAll(window, kYearPattern);
  if (numbers.size() < 2) return false;

  std::string first = fullYear(numbers[0]);
  const int firstYear = toInt(first);
  const int secondYear = toInt(fullYear(numbers[1]));
  if (firstYear <= kFirstYearAbove || firstYear >= kFirstYearBelow || secondYear <= firstYear) {
    return false;
  }
  record.year = std::move(first);
  return true;
}
