/*
 * Checks how raw header lines are gathered into fields and looked up again. Lines go in one at a
 * time with their line ends, and a folded line extends the field before it, so their order
 * matters. Values keep the blanks after the colon; trimming is a separate step.
 */
#include "fetch/header_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HeaderFields, LinesBecomeFieldsThatAreFoundByNameInAnyCase) {
  std::vector<HttpField> fields;
  for (const char* line : {"Content-Length: 189\r\n", "Server:quotes\r\n", "no colon here\r\n",
                           "content-length:  189 ,189\n", "X-Folded: first\r\n", "\t second\r\n",
                           "Retry-After:\r\n", "\r\n"}) {
    addHeaderLine(fields, line);
  }
  // Both spellings of the name are found, in the order the lines came.
  EXPECT_EQ(fieldValues(fields, "Content-Length"),
            (std::vector<std::string>{" 189", "  189 ,189"}));
  EXPECT_EQ(fieldValues(fields, "CONTENT-LENGTH"), fieldValues(fields, "content-length"));
  EXPECT_EQ(fieldValues(fields, "server"), std::vector<std::string>{"quotes"});
  EXPECT_EQ(fieldValues(fields, "x-folded"), std::vector<std::string>{" first\t second"});
  // A field without a value gives one empty string, while a name that isn't there gives an empty
  // list. "Content" finds nothing because whole names are compared.
  EXPECT_EQ(fieldValues(fields, "Retry-After"), std::vector<std::string>{""});
  EXPECT_EQ(fieldValues(fields, "Content"), std::vector<std::string>{});
  // Eight lines make five fields: the one without a colon, the folded one and the blank one add
  // none.
  EXPECT_EQ(fields.size(), 5u);
}

TEST(HeaderFields, AFoldedLineBeforeAnyFieldIsLeftOut) {
  std::vector<HttpField> fields;
  addHeaderLine(fields, " stray\r\n");
  EXPECT_TRUE(fields.empty());
}

TEST(HeaderFields, TrimFieldValueTakesOnlySpacesAndTabs) {
  struct Case {
    std::string_view value;
    std::string_view want;
  };
  // A vertical tab or CR stays, so a strict reader of the value can still refuse it.
  const Case cases[] = {
      {"", ""}, {" \t ", ""}, {" 189\t", "189"}, {"1 89", "1 89"}, {"\v189\r", "\v189\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_EQ(trimFieldValue(c.value), c.want);
  }
}

}  // namespace
