/*
 * Joins, appends and splits lists of texts and cuts a named section out of lines, returning new
 * lists and leaving the inputs unchanged. Both splitting functions run on forEachField and differ
 * only in how their callback stores a field and when it stops.
 */
#include "diag/list_utils.h"

namespace {

// Calls addField for each field of text that ends at a separator, until it returns false.
template <typename AddField>
void forEachField(std::string_view text, std::string_view separator, AddField addField) {
  // An empty separator would be found at the same place each time, and the loop would never end.
  if (separator.empty()) return;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, from)) {
    if (!addField(text.substr(from, at - from))) return;
    // Neighbouring separators give an empty field: "a,,b," at "," yields "a", "" and "b".
    from = at + separator.size();
  }
}

}  // namespace

std::string joinTexts(const std::vector<std::string>& list, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += separator;
    joined += list[i];
  }
  return joined;
}

std::vector<std::string> appendList(const std::vector<std::string>& first,
                                    const std::vector<std::string>& second) {
  std::vector<std::string> joined;
  joined.reserve(first.size() + second.size());
  joined.insert(joined.end(), first.begin(), first.end());
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  forEachField(text, separator, [&](std::string_view field) {
    fields.emplace_back(field);
    return true;
  });
  return fields;
}

std::vector<std::string> splitToArray(std::string_view text, std::string_view separator,
                                      size_t count) {
  std::vector<std::string> slots(count);
  size_t filled = 0;
  forEachField(text, separator, [&](std::string_view field) {
    // Stops the search once the slots are full, before a write past the end; with count 0 this
    // happens at the first field.
    if (filled == count) return false;
    slots[filled++] = field;
    return true;
  });
  return slots;
}

std::vector<std::string> extractSection(const std::vector<std::string>& lines,
                                        std::string_view name) {
  const std::string startLine = "[" + std::string(name) + "]";
  const std::string endLine = "[/" + std::string(name) + "]";
  std::vector<std::string> section;
  bool collecting = false;
  for (const std::string& line : lines) {
    // Tested even before a start line is met, so an end line that comes first gives an empty list.
    if (line == endLine) break;
    // A repeated start line inside the section is dropped, not collected.
    if (line == startLine) {
      collecting = true;
    } else if (collecting) {
      section.push_back(line);
    }
  }
  return section;
}
