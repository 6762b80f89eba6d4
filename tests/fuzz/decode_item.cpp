// Any bytes as one note item through the decoder, with a fresh record. It either accepts the
// item, and then the record holds a date, a research house, a first forecast year in range
// of the note's date and a first figure (and the figures are figures), or it rejects it with
// one of its messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/item_decoder.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kNotResearchMessage = "非研报类出处跳过!";
// Each is followed by the text the step worked on and a line feed.
constexpr std::string_view kStepMessages[] = {
    "decodeGEXX因getAuthor不能取数跳出:\n",
    "decodeGEXX因getEps不能取数跳出:\n",
    "decodeGEXX因getYear不能取年份跳出:\n",
};

bool isStepMessage(std::string_view result) {
  for (std::string_view message : kStepMessages) {
    if (result.size() > message.size() && result.starts_with(message) && result.ends_with("\n")) {
      return true;
    }
  }
  return false;
}

bool isDate(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789-") == std::string_view::npos;
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// From the year before the note's year to two years after it where its date begins with its
// year, else from 2016 to 2029 and four digits. (A date of the years before 1002 may give a
// year of three digits.)
bool isFirstYear(std::string_view text, std::string_view date) {
  if (text.empty() || text.size() > 4 || !allDigits(text)) return false;
  const int year = std::stoi(std::string(text));
  const std::string_view noteYear = date.substr(0, 4);
  if (noteYear.size() != 4 || !allDigits(noteYear)) {
    return text.size() == 4 && year >= 2016 && year <= 2029;
  }
  const int note = std::stoi(std::string(noteYear));
  return year >= note - 1 && year <= note + 2;
}

// A figure as the EPS step takes it: an optional minus sign, one or two digits, a point, and
// any digits.
bool isFigureOrEmpty(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '-') text.remove_prefix(1);
  const size_t point = text.find('.');
  return point >= 1 && point <= 2 && allDigits(text.substr(0, point)) &&
         (point + 1 == text.size() || allDigits(text.substr(point + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string item(reinterpret_cast<const char*>(data), size);
  ReportRecord record;
  const std::string result = decodeGEXX(record, item);
  if (result.empty()) {
    if (!isDate(record.date) || record.author.empty() || !isFirstYear(record.year, record.date) ||
        record.eps1.empty() || !isFigureOrEmpty(record.eps1) || !isFigureOrEmpty(record.eps2) ||
        !isFigureOrEmpty(record.eps3)) {
      stopOnDifference("an accepted item whose record lacks a field or holds a malformed one", item,
                       {"record", record.toCsvLine()},
                       {"wanted", "date,house,comment,year,eps1,..."});
    }
  } else if (result != kNotResearchMessage && !isStepMessage(result)) {
    stopOnDifference("a rejection that is not one of the decoder's messages", item,
                     {"result", result}, {"wanted", "one of the four messages"});
  }
  return 0;
}
