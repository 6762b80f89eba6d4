/*
 * Grows one string from csvFileStart through the header to the last record, with appendCsvFileRow
 * given the same encoding for each row.
 */
#include "export/records_file.h"

const CsvRow& recordsFileHeader() {
  static const CsvRow header = {"code", "date", "author", "comment",
                                "year", "eps1", "eps2",   "eps3"};
  return header;
}

std::string recordsFileBytes(const std::vector<CodedRecord>& records, CsvEncoding encoding) {
  std::string bytes = csvFileStart(encoding);
  appendCsvFileRow(recordsFileHeader(), encoding, &bytes);
  // Row by row, so that the records are not held twice.
  for (const CodedRecord& coded : records) {
    const ReportRecord& r = coded.record;
    // The order has to match recordsFileHeader; nothing here ties a field to its column name.
    appendCsvFileRow({coded.code, r.date, r.author, r.comment, r.year, r.eps1, r.eps2, r.eps3},
                     encoding, &bytes);
  }
  return bytes;
}
