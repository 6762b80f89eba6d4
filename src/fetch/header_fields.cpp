/*
 * Collects header lines into name and value pairs and looks values up by name. Values keep their
 * surrounding blanks until a reader calls trimFieldValue.
 */
#include "fetch/header_fields.h"

#include <algorithm>

#include "text/string_helpers.h"

namespace {

std::string_view withoutLineEnd(std::string_view line) {
  // The line feed goes first because the carriage return stands before it; a bare line feed works
  // too.
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

void addHeaderLine(std::vector<HttpField>& fields, std::string_view line) {
  line = withoutLineEnd(line);
  if (line.empty()) return;
  if (line[0] == ' ' || line[0] == '\t') {
    // The leading blank is kept and so separates the joined parts; a continuation before any field
    // is dropped.
    if (!fields.empty()) fields.back().value.append(line);
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  fields.push_back({std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
}

std::string_view trimFieldValue(std::string_view value) {
  const size_t from = value.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  // A character that is not blank exists here, so the search from the end finds one.
  return value.substr(from, value.find_last_not_of(" \t") - from + 1);
}

std::vector<std::string> fieldValues(const std::vector<HttpField>& fields, std::string_view name) {
  std::vector<std::string> values;
  for (const HttpField& field : fields) {
    if (equalsIgnoringAsciiCase(field.name, name)) values.push_back(field.value);
  }
  return values;
}
