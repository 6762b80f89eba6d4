/*
 * Compares computed cell widths, in digits, with the width of the text the cell would show, for
 * plain text, numbers and percentages.
 */
#include "export/column_widths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The widths count UTF-8 text, as the cells hold it; the sources' literals are GBK.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ColumnWidths, CountWhatTheCellShows) {
  struct Case {
    std::string name;
    int got;
    int want;
  };
  // The Chinese widths fit 2.1 digits a character, rounded up once for the whole text: four
  // characters make 8.4, so 9, and with three ASCII characters 11.4, so 12. Signs, points and
  // percent signs count too: -0.9 shows as -90.0%, which is 6.
  const Case cases[] = {
      {"digits", textWidth("600000"), 6},
      {"a Chinese character, a little over two digits", textWidth(utf8(u8"甲")), 3},
      {"four of them", textWidth(utf8(u8"甲乙证券")), 9},
      {"ten of them", textWidth(utf8(u8"甲乙丙丁戊己庚辛壬癸")), 21},
      {"mixed", textWidth(utf8(u8"点评:Q3业绩")), 12},
      {"nothing", textWidth(""), 0},
      {"a number as its format shows it", numberWidth(-0.27, 4), 7},
      {"rounded as shown", numberWidth(0.99999, 2), 4},
      {"no decimals", numberWidth(2026, 0), 4},
      {"a large number in full", numberWidth(123456789012345, 0), 15},
      {"a percentage", percentWidth(-0.9, 1), 6},
      {"a large one", percentWidth(2.25, 1), 6},
      {"zero", percentWidth(0, 1), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
