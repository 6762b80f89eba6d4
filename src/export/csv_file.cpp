/*
 * Builds files from GBK fields, converting each field before its row is quoted. Rows are appended
 * to the caller's bytes, so a file can grow row by row, provided csvFileStart's bytes go in first.
 */
#include "export/csv_file.h"

#include <string_view>

#include "text/gbk_conversion.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

std::string_view withoutCutCharacter(std::string_view gbk) {
  // One byte is enough, since a cut character leaves just its lead byte.
  if (endsInCutCharacter(gbk)) gbk.remove_suffix(1);
  return gbk;
}

std::string fileText(std::string_view gbk, CsvEncoding encoding) {
  if (encoding == CsvEncoding::kUtf8WithMark) return gbkToUtf8(gbk, CutCharacter::kDrop);
  return std::string(withoutCutCharacter(gbk));
}

std::string csvFileStart(CsvEncoding encoding) {
  // The mark belongs once at the start, never before later rows.
  return encoding == CsvEncoding::kUtf8WithMark ? std::string(kUtf8Mark) : std::string();
}

void appendCsvFileRow(const CsvRow& row, CsvEncoding encoding, std::string* bytes) {
  CsvRow converted;
  converted.reserve(row.size());
  for (const std::string& field : row) converted.push_back(fileText(field, encoding));
  *bytes += csvRow(converted);
}

std::string csvFileBytes(const std::vector<CsvRow>& rows, CsvEncoding encoding) {
  std::string bytes = csvFileStart(encoding);
  for (const CsvRow& row : rows) appendCsvFileRow(row, encoding, &bytes);
  return bytes;
}
