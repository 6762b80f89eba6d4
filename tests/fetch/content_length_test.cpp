/*
 * Checks how the values of all Content-Length fields of an answer become one length or none. A
 * table gives the raw field values, as they stand after the colon, and the expected number. A
 * length comes out only if every list element of every field is made of digits, fits 64 bits and
 * gives the same number.
 */
#include "fetch/content_length.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadContentLength, DigitsAloneAreALengthAndEveryOtherValueLeavesItUnknown) {
  struct Case {
    std::vector<std::string> values;  // one per Content-Length field
    std::optional<uint64_t> want;
  };
  // Elements are compared as numbers after spaces and tabs are trimmed: "189, 189" and " 0189 "
  // give three elements, all 189. The largest 64-bit value is still a length, so it can't double
  // as a mark for unknown.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"189"}, 189},
      {{"0"}, 0},
      {{"0189"}, 189},
      {{" 189"}, 189},
      {{"189 \t"}, 189},
      {{"\t 189 \t"}, 189},
      {{"18446744073709551615"}, UINT64_MAX},
      // the same value repeated, in one field or several
      {{"189, 189"}, 189},
      {{"189,189"}, 189},
      {{"189 ,\t189 , 189"}, 189},
      {{"189", "189"}, 189},
      {{"189, 189", " 0189 "}, 189},
      // not digits alone
      {{""}, std::nullopt},
      {{"   "}, std::nullopt},
      {{"12abc"}, std::nullopt},
      {{"abc"}, std::nullopt},
      {{"+189"}, std::nullopt},
      {{"-189"}, std::nullopt},
      {{"-0"}, std::nullopt},
      {{"189.0"}, std::nullopt},
      {{"1 89"}, std::nullopt},
      {{"0x10"}, std::nullopt},
      {{"1e3"}, std::nullopt},
      {{"189\r"}, std::nullopt},
      {{"189\n"}, std::nullopt},
      {{"189\v"}, std::nullopt},
      {{std::string("189\0", 4)}, std::nullopt},
      {{"\xA3\xB1\xA3\xB8\xA3\xB9"}, std::nullopt},  // full-width digits in GBK
      {{"18446744073709551616"}, std::nullopt},      // past 64 bits
      {{"99999999999999999999999999"}, std::nullopt},
      // empty list elements
      {{"189,"}, std::nullopt},
      {{",189"}, std::nullopt},
      {{"189,,189"}, std::nullopt},
      {{","}, std::nullopt},
      // values that differ
      {{"189, 999"}, std::nullopt},
      {{"189", "999"}, std::nullopt},
      {{"189", "189, 190"}, std::nullopt},
      {{"189", ""}, std::nullopt},
      {{"189", "abc"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string trace;
    // Brackets keep apart one field "189, 189" and two fields of "189", and make blanks visible.
    for (const std::string& value : c.values) trace += "[" + value + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(readContentLength(c.values), c.want);
  }
}

}  // namespace
