#include "export/csv_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FieldCase {
  std::string field;
  std::string written;
};

TEST(CsvField, QuotesOnlyWhatWouldBreakTheRow) {
  const FieldCase cases[] = {
      {"", ""},
      {"0.5", "0.5"},
      {"点评:业绩符合预期", "点评:业绩符合预期"},
      {"利润2.23亿，", "利润2.23亿，"},  // a GBK full-width comma is no separator
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\ronly", "\"cr\ronly\""},
      {std::string("nul\0,", 5), std::string("\"nul\0,\"", 7)},
      {" spaced ", " spaced "},
      {"\xC4\"", "\"\xC4\"\"\""},  // a lead byte before a quote: the quote is still doubled
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(csvField(c.field), c.written);
  }
}

TEST(CsvRow, JoinsByCommasAndEndsInCrLf) {
  EXPECT_EQ(csvRow({"600000", "a,b", "", "x"}), "600000,\"a,b\",,x\r\n");
  EXPECT_EQ(csvRow({""}), "\r\n");
  EXPECT_EQ(csvRow({"", ""}), ",\r\n");
}

}  // namespace
