/*
 * Splits the text in one forward pass over a shared offset: readField stops on the delimiter and
 * readCsv steps over it, closing the row unless it was a comma. After a false result, rows still
 * holds the rows completed before the error.
 */
#include "support/csv_reader.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// Reads one field starting at text[*at]; leaves *at on the comma or row end after it.
bool readField(std::string_view text, size_t* at, std::string* field) {
  field->clear();
  size_t i = *at;
  if (i < text.size() && text[i] == '"') {
    for (++i;; ++i) {
      if (i >= text.size()) return false;
      if (text[i] != '"') {
        field->push_back(text[i]);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field->push_back('"');
        ++i;
      } else {
        ++i;
        break;
      }
    }
  } else {
    for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
      if (text[i] == '"' || text[i] == '\n') return false;
      field->push_back(text[i]);
    }
  }
  *at = i;
  // True promises that text[*at] exists and begins a comma or a whole CR LF, so readCsv may index
  // it unchecked.
  return i < text.size() && (text[i] == ',' || text.substr(i, kRowEnd.size()) == kRowEnd);
}

}  // namespace

bool readCsv(std::string_view text, std::vector<std::vector<std::string>>* rows) {
  rows->clear();
  size_t at = 0;
  std::vector<std::string> row;
  std::string field;
  while (at < text.size()) {
    if (!readField(text, &at, &field)) return false;
    row.push_back(field);
    if (text[at] == ',') {
      ++at;
      continue;
    }
    at += kRowEnd.size();
    rows->push_back(std::move(row));
    // A moved-from vector has unspecified contents, so it is emptied before reuse.
    row.clear();
  }
  return true;
}
