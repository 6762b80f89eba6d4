// The run's accepted records as a table for the records file: a header row, then one row a
// record in the order given, the fields in the order of the printed lines.
#pragma once

#include <vector>

#include "export/coded_record.h"
#include "export/csv_rows.h"

// {"code","date","author","comment","year","eps1","eps2","eps3"}, then per record its code
// and its fields date, author, comment, year, eps1, eps2, eps3 as they are.
std::vector<CsvRow> recordsTable(const std::vector<CodedRecord>& records);
