/*
 * Checks that toCsvLine joins the seven fields with commas, adds no quotes or escapes, and keeps
 * empty fields, so a fresh record gives six commas.
 */
#include "decode/report_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string name;
  // Filled by position in declaration order, where the comment comes second and the author third,
  // the reverse of the printed line.
  ReportRecord record;
  std::string line;
};

TEST(ReportRecord, LineHoldsTheFieldsInPrintOrderUnquoted) {
  const Case cases[] = {
      {"fresh record", {}, ",,,,,,"},
      {"author before comment although declared after",
       {"2017-09-30", "点评:好", "甲乙证券", "2017", "0.5", "0.7", "0.9"},
       "2017-09-30,甲乙证券,点评:好,2017,0.5,0.7,0.9"},
      {"one figure", {"2017-09-30", "c", "a", "2017", "0.5", "", ""}, "2017-09-30,a,c,2017,0.5,,"},
      {"comma and quote kept", {"d", "x,\"y\"", "a", "y", "1", "2", "3"}, "d,a,x,\"y\",y,1,2,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record.toCsvLine(), c.line);
  }
}

}  // namespace
