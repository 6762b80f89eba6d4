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
// A note's first forecast year lies from the year before the note's own to the year after
// next; a note whose date does not begin with its year has the bounds of the notes the
// decoder was first written for.
constexpr int kYearsBehindNote = 2;
constexpr int kYearsAheadOfNote = 3;
constexpr int kFirstYearAboveWithoutNoteYear = 2015;
constexpr int kFirstYearBelowWithoutNoteYear = 2030;
constexpr size_t kNoteYearDigits = 4;

std::string fullYear(std::string_view number) {
  if (number.size() != kShortYearDigits) return std::string(number);
  std::string year(kCenturyPrefix);
  return year.append(number);
}

// The first year must lie strictly between above and below.
struct FirstYearBounds {
  int above;
  int below;
};

FirstYearBounds firstYearBounds(const std::string& noteDate) {
  const std::string_view head = std::string_view(noteDate).substr(0, kNoteYearDigits);
  if (head.size() != kNoteYearDigits || !allAsciiDigits(head)) {
    return {kFirstYearAboveWithoutNoteYear, kFirstYearBelowWithoutNoteYear};
  }
  const int noteYear = toInt(head);
  return {noteYear - kYearsBehindNote, noteYear + kYearsAheadOfNote};
}

}  // namespace

bool getYear(ReportRecord& record, const std::string& text, int position) {
  const size_t windowAt = std::min<size_t>(static_cast<size_t>(std::max(position, 0)), text.size());
  const std::string_view window = std::string_view(text).substr(windowAt, kWindowBytes);
  const std::vector<std::string_view> numbers = regexMatchViews(window, kYearPattern);
  if (numbers.size() < 2) return false;

  std::string first = fullYear(numbers[0]);
  const int firstYear = toInt(first);
  const int secondYear = toInt(fullYear(numbers[1]));
  const FirstYearBounds bounds = firstYearBounds(record.date);
  if (firstYear <= bounds.above || firstYear >= bounds.below || secondYear <= firstYear) {
    return false;
  }
  record.year = std::move(first);
  return true;
}
