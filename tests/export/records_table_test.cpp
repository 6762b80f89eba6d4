/*
 * Checks that records become rows of text under a header, with author moved ahead of comment and
 * no CSV quoting yet: the comma in the first comment stays bare.
 */
#include "export/records_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RecordsTable, HeaderThenEachRecordInPrintedFieldOrder) {
  const std::vector<CodedRecord> records = {
      {"600000", {"2017-09-30", "点评:利润2.23,2.8", "甲乙证券", "2017", "0.5", "0.7", "0.9"}},
      {"000002", {"2017-08-01", "c", "a", "2018", "1.1", "", ""}},
  };
  EXPECT_EQ(recordsTable(records),
            (std::vector<CsvRow>{
                {"code", "date", "author", "comment", "year", "eps1", "eps2", "eps3"},
                {"600000", "2017-09-30", "甲乙证券", "点评:利润2.23,2.8", "2017", "0.5", "0.7", "0.9"},
                {"000002", "2017-08-01", "a", "c", "2018", "1.1", "", ""},
            }));
  // Without records the header row still stands.
  EXPECT_EQ(recordsTable({}).size(), 1u);
}

}  // namespace
