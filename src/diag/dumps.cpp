/*
 * Builds each dump as one text and hands it to consoleLine in a single call, which adds the
 * closing line end after the block's own. Lists and arrays share dumpElements, where the
 * elementText overload for the element type writes each entry. Loose values go letter by letter
 * from dumpValues to valueLine, which takes the label from kindOf and the text from shownValue. No
 * state is kept between calls.
 */
#include "diag/dumps.h"

#include <algorithm>
#include <cstdint>

#include "diag/list_utils.h"
#include "diag/number_text.h"
#include "text/console.h"
#include "text/string_helpers.h"

namespace {

constexpr std::string_view kVectorHeader = "Debug vector:<";
constexpr std::string_view kArrayHeader = "Debug array:<";
constexpr std::string_view kIntsCaption = " variables in following line: \n";
constexpr std::string_view kIntsSeparator = "\t\t";
constexpr std::string_view kValuesHeader = "Display some variables in following line: <";
// Letters outside this set never reach kindOf and shownValue, whose default branches take whatever
// is left as a text letter. A new letter needs an entry here and, unless it is a text letter, a
// case in both.
constexpr std::string_view kKnownLetters = "bcfisw";
constexpr std::string_view kUnknownLetterLine = "[unknown]\n";
constexpr std::string_view kMissingValue = "<missing>";
constexpr std::string_view kWrongTypeValue = "<wrong type>";
constexpr int kListElementPreset = 1;
constexpr int kShortTextPreset = 2;
constexpr size_t kMostFurtherInts = 10;

// Both overloads must stand above dumpElements: for int and std::string the template finds only
// the overloads declared before it.
std::string elementText(int element) { return intToText(element); }

std::string elementText(const std::string& element) {
  return abbreviateText(element, kListElementPreset);
}

// The count is capped at the number of elements, so 5 on a list of three shows [0] to [2]. A count
// of 0 shows none here; dumpVector turns its 0 into the full size before the call.
template <typename Element>
void dumpElements(std::string_view header, std::string_view typeName, size_t count,
                  std::span<const Element> elements) {
  std::string block(header);
  block += typeName;
  block += ">\n";
  const size_t shown = std::min(count, elements.size());
  for (size_t i = 0; i < shown; ++i) {
    block += "[" + intToText(static_cast<int32_t>(i)) + "]" + elementText(elements[i]) + "\n";
  }
  consoleLine(block);
}

// The text of a value that a text letter takes: a C string (null counts as empty) or a text.
bool textOf(const DumpValue& value, std::string_view* text) {
  // Null is tested first because a std::string_view must not be built from a null pointer.
  if (const auto* cString = std::get_if<const char*>(&value)) {
    *text = *cString ? std::string_view(*cString) : std::string_view();
    return true;
  }
  if (const auto* string = std::get_if<std::string>(&value)) {
    *text = *string;
    return true;
  }
  return false;
}

std::string_view kindOf(char letter) {
  switch (letter) {
    case 'b':
      return " bool";
    case 'c':
      return " char";
    case 'f':
      return " float";
    case 'i':
      return " int ";
    default:
      return " str";
  }
}

// The value as its letter shows it; a text letter adds the length to kind. False when the
// value is not of a kind the letter takes.
bool shownValue(char letter, const DumpValue& value, std::string* kind, std::string* shown) {
  // Borrows the characters held by value; *shown receives its own copy.
  std::string_view text;
  switch (letter) {
    case 'b':
      if (!std::holds_alternative<bool>(value)) return false;
      *shown = intToText(std::get<bool>(value) ? 1 : 0);
      return true;
    case 'c':
      if (!textOf(value, &text)) return false;
      *shown = text;
      return true;
    case 'f':
      if (const auto* number = std::get_if<double>(&value)) {
        *shown = doubleToText(*number);
        return true;
      }
      // A whole number is written as a double, so 2 comes out as "2."; a bool is refused.
      if (const auto* whole = std::get_if<int>(&value)) {
        *shown = doubleToText(*whole);
        return true;
      }
      return false;
    case 'i':
      if (!std::holds_alternative<int>(value)) return false;
      *shown = intToText(std::get<int>(value));
      return true;
    default:  // 's' shortens the text, 'w' shows it whole
      // The length is added only after the type check, so a refused value keeps the plain " str"
      // label. It is the full byte length even when 's' shortens the text, capped so that the cast
      // to int32_t cannot overflow.
      if (!textOf(value, &text)) return false;
      *kind += ":" + intToText(static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
      *shown = letter == 's' ? abbreviateText(text, kShortTextPreset) : std::string(text);
      return true;
  }
}

// One line of dumpValues for a known letter; value is null when the values ran out.
std::string valueLine(size_t position, char letter, const DumpValue* value) {
  std::string kind(kindOf(letter));
  std::string shown(kMissingValue);
  // A null value skips the call and keeps "<missing>".
  if (value && !shownValue(letter, *value, &kind, &shown)) shown = kWrongTypeValue;
  return "[" + intToText(static_cast<int32_t>(position)) + kind + "]\t" + shown + "\n";
}

}  // namespace

void dumpVector(std::string_view typeName, size_t count, const std::vector<int>& list) {
  // The element type is spelled out because it cannot be deduced from a vector through the
  // conversion to std::span.
  dumpElements<int>(kVectorHeader, typeName, count == 0 ? list.size() : count, list);
}

void dumpVector(std::string_view typeName, size_t count, const std::vector<std::string>& list) {
  dumpElements<std::string>(kVectorHeader, typeName, count == 0 ? list.size() : count, list);
}

void dumpArray(std::string_view typeName, size_t count, std::span<const int> array) {
  dumpElements(kArrayHeader, typeName, count, array);
}

void dumpArray(std::string_view typeName, size_t count, std::span<const std::string> array) {
  dumpElements(kArrayHeader, typeName, count, array);
}

void dumpInts(int first, std::initializer_list<int> further) {
  std::vector<std::string> shown = {"[1]" + intToText(first)};
  for (int value : further) {
    // The list already holds first, so its size exceeds ten once ten further values are in, and an
    // eleventh ends the loop.
    if (value == 0 || shown.size() > kMostFurtherInts) break;
    shown.push_back("[" + intToText(static_cast<int32_t>(shown.size() + 1)) + "]" +
                    intToText(value));
  }
  consoleLine(intToText(static_cast<int32_t>(shown.size())) + std::string(kIntsCaption) +
              joinTexts(shown, kIntsSeparator) + "\n");
}

void dumpValues(std::string_view format, std::span<const DumpValue> values) {
  std::string block(kValuesHeader);
  block += format;
  block += ">\n";
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char letter = format[i];
    if (kKnownLetters.find(letter) == std::string_view::npos) {
      block += kUnknownLetterLine;
      continue;
    }
    // The position counts every letter but next moves only for known ones: "xi" with {7} prints
    // "[unknown]", then "[2 int ]\t7".
    block += valueLine(i + 1, letter, next < values.size() ? &values[next++] : nullptr);
  }
  consoleLine(block);
}

void dumpValues(std::string_view format, std::initializer_list<DumpValue> values) {
  // The span borrows the list's array, which outlives this call.
  dumpValues(format, std::span<const DumpValue>(values.begin(), values.size()));
}
