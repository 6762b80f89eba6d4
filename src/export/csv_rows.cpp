/*
 * Quoting is decided field by field: csvRow puts each value through csvField before joining, so a
 * comma inside a value cannot pass for a separator. A row without fields is CR LF alone.
 */
#include "export/csv_rows.h"

namespace {

constexpr std::string_view kBytesToQuote = ",\"\r\n";
constexpr std::string_view kRowEnd = "\r\n";

}  // namespace

std::string csvField(std::string_view field) {
  if (field.find_first_of(kBytesToQuote) == std::string_view::npos) return std::string(field);
  std::string quoted;
  quoted.reserve(field.size() + 8);
  quoted.push_back('"');
  for (char c : field) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string csvRow(const CsvRow& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row.push_back(',');
    row += csvField(fields[i]);
  }
  row += kRowEnd;
  return row;
}
