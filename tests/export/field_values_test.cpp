/*
 * Checks the parsers of plain decimals, four-digit years and calendar dates against tables of
 * accepted and refused texts. The decimal and date results are each flattened into one string,
 * with "none" for an empty optional, so one comparison covers both whether the text parsed and
 * what its parts are.
 */
#include "export/field_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The digits come back as written: "007.50" keeps its zeros and "-0" its sign. A point needs
// digits on both sides, and full-width digits are refused.
TEST(FieldValues, APlainDecimalIsASignDigitsAndAFraction) {
  struct Case {
    std::string text;
    std::string want;  // sign, whole part, fraction; "none" when it is no plain decimal
  };
  const Case cases[] = {
      {"0.65", "+ 0 65"}, {"12", "+ 12 "}, {"-0.16", "- 0 16"}, {"007.50", "+ 007 50"},
      {"-0", "- 0 "},     {"1.", "none"},  {".5", "none"},      {"-.5", "none"},
      {"+1", "none"},     {"1e2", "none"}, {"--1", "none"},     {"1.2.3", "none"},
      {"-", "none"},      {"", "none"},    {" 1", "none"},      {"0.5元", "none"},
      {"１", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<PlainDecimal> decimal = plainDecimal(c.text);
    // A space follows the whole part even without a fraction, which is why "12" is expected as "+
    // 12 ".
    const std::string got = decimal ? std::string(decimal->negative ? "- " : "+ ") +
                                          std::string(decimal->whole) + " " +
                                          std::string(decimal->fraction)
                                    : "none";
    EXPECT_EQ(got, c.want);
  }
  // Exactly four ASCII digits count, whatever their value, so "0123" passes.
  EXPECT_TRUE(isFourDigitYear("2017"));
  EXPECT_TRUE(isFourDigitYear("0123"));
  EXPECT_FALSE(isFourDigitYear("17"));
  EXPECT_FALSE(isFourDigitYear("20171"));
  EXPECT_FALSE(isFourDigitYear("２０１７"));
}

// Years run from 1 to 9999, and month and day may have one digit. 1900 has no 29 February because
// it divides by 100 but not by 400; 2000 has one.
TEST(FieldValues, ACalendarDateIsADayOfTheGregorianCalendar) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"2017-09-30", "2017-9-30"},  {"2017-9-30", "2017-9-30"},  {"0001-01-01", "1-1-1"},
      {"1899-12-31", "1899-12-31"}, {"2000-02-29", "2000-2-29"}, {"1900-02-29", "none"},
      {"2018-02-31", "none"},       {"0-01-01", "none"},         {"10000-01-01", "none"},
      {"2017-13-01", "none"},       {"2017-09-00", "none"},      {"2017-09", "none"},
      {"2017-09-30-1", "none"},     {"2017-09-30 ", "none"},     {"", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<CalendarDate> date = calendarDate(c.text);
    EXPECT_EQ(date ? std::to_string(date->year) + "-" + std::to_string(date->month) + "-" +
                         std::to_string(date->day)
                   : "none",
              c.want);
  }
}

}  // namespace
