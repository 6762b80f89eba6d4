/*
 * Copies each record into a row under a fixed header; the column order stands in both, so they
 * have to change together.
 */
#include "export/records_table.h"

std::vector<CsvRow> recordsTable(const std::vector<CodedRecord>& records) {
  std::vector<CsvRow> table;
  table.reserve(records.size() + 1);
  table.push_back({"code", "date", "author", "comment", "year", "eps1", "eps2", "eps3"});
  for (const CodedRecord& coded : records) {
    const ReportRecord& r = coded.record;
    table.push_back({coded.code, r.date, r.author, r.comment, r.year, r.eps1, r.eps2, r.eps3});
  }
  return table;
}
