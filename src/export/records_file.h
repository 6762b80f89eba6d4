// The records file: the run's accepted records as comma-separated values that a spreadsheet
// or pandas reads without help, one row a record in the order given.
#pragma once

#include <string>
#include <vector>

#include "export/coded_record.h"
#include "export/csv_file.h"

// The header row: code, date, author, comment, year, eps1, eps2, eps3.
const CsvRow& recordsFileHeader();

// The header row code,date,author,comment,year,eps1,eps2,eps3, then per record its code and
// its fields date, author, comment, year, eps1, eps2, eps3, each as csvFileBytes writes a
// field: in the encoding, quoted where needed, a cut last character dropped.
//   recordsFileBytes({{"600000", {"2017-09-30", "a,b", "X", "2017", "0.5", "", ""}}},
//                    CsvEncoding::kGbk)
//   == "code,date,author,comment,year,eps1,eps2,eps3\r\n600000,2017-09-30,X,\"a,b\",2017,0.5,,\r\n"
std::string recordsFileBytes(const std::vector<CodedRecord>& records, CsvEncoding encoding);
