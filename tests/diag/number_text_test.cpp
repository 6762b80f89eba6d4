/*
 * Checks the conversions between numbers and text: integers over the full 32-bit range, doubles
 * printed with up to 15 significant digits, and reading the number at the start of a text.
 */
#include "diag/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberText, IntToText) {
  struct Case {
    int32_t value;
    std::string_view want;
  };
  const Case cases[] = {
      {0, "0"},
      {-42, "-42"},
      {std::numeric_limits<int32_t>::max(), "2147483647"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(intToText(c.value), c.want);
  }
}

TEST(NumberText, DoubleToTextKeepsThePointAndFifteenDigits) {
  struct Case {
    double value;
    std::string_view want;
  };
  // Finite values keep their point even without decimals, as in "2.", and trailing zeros are
  // dropped. 0.1 + 0.2 prints as 0.3 because its error lies beyond the fifteenth digit. The
  // exponent form starts at 1e15, which would need sixteen digits.
  const Case cases[] = {
      {2.0, "2."},
      {0.1, "0.1"},
      {0.0, "0."},
      {-0.5, "-0.5"},
      {1234.5, "1234.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {100000000000000.0, "100000000000000."},
      {123456789012345.0, "123456789012345."},
      {1e15, "1.e+15"},
      {1e20, "1.e+20"},
      {-2.5e300, "-2.5e+300"},
      {0.0001, "0.0001"},
      {1.5e-7, "1.5e-07"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(doubleToText(c.value), c.want);
  }
}

TEST(NumberText, ToDoubleReadsTheLeadingNumber) {
  struct Case {
    std::string_view text;
    double want;
  };
  // Leading blanks are skipped and reading stops at the first byte that cannot continue the
  // number; with no number the result is 0, so it cannot be told from a real zero. The explicit
  // length 3 keeps the NUL and the 8 in the view, and the result 7 shows that reading ends at the
  // NUL.
  const Case cases[] = {
      {"0.5", 0.5},
      {" \t0.5元", 0.5},
      {"-1.25e2/", -125.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"元0.5", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      {std::string_view("7\0"
                        "8",
                        3),
       7.0},
      {"1e999", std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toDouble(c.text), c.want);
  }
}
