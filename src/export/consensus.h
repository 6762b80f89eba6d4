// The consensus of the research houses' estimates: per stock code and forecast year, how many
// houses estimate it and the spread of their latest estimates, computed from the run's
// accepted records.
#pragma once

#include <vector>

#include "export/coded_record.h"
#include "export/csv_file.h"
#include "export/csv_rows.h"

// The header {"code","year","houses","mean","median","min","max","latest"}, then one row per
// code and forecast year. A record estimates its year with eps1, the year after with eps2
// and the one after that with eps3; an empty figure, or one that is not a plain decimal
// ("0.65", "-0.16", "12"), estimates nothing. A record whose year is not four digits, or
// whose date is not three digit runs joined by "-", estimates nothing, and so does a record
// whose house is empty. Every field counts as
// the file of that encoding writes it (fileText; a house is the author, a code the code, a
// figure without the half of a cut character), so that every row can be recomputed from the
// records file. Of one house's estimates for a code and year
// only the latest counts: the one of the newest date (compared as numbers: 2017-9-30 is
// before 2017-10-01), and of equal dates the one that comes first. houses counts the houses;
// mean, median, min and max are summarizeFigures of their estimates ("0.6500"); latest is the
// newest date among them as written. Rows come by code in the order the codes first appear,
// then by year ascending.
//   {600000, 2017-09-30, A, ..., 2017, 0.5, 0.7, ""} and {600000, 2017-10-08, B, ..., 2017, 0.7}
//   give 600000,2017,2,0.6000,0.6000,0.5000,0.7000,2017-10-08
//    and 600000,2018,1,0.7000,0.7000,0.7000,0.7000,2017-09-30
std::vector<CsvRow> consensusTable(const std::vector<CodedRecord>& records, CsvEncoding encoding);
