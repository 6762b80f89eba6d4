/*
 * Checks getAuthor, which takes date, author and comment from a note's header and source text and
 * reports through two flags: its result and the caller's pced. The cases work at byte level, with
 * two bytes per Chinese character, so borders may fall inside a character. They cover the widths
 * of house and short name, the choice of the comment, and the points where extraction gives up,
 * with the fields already written by then.
 */
#include "decode/source_extraction.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

constexpr char kTitle[] =
    "2017年三季报点评:Q3业绩持续超预期，利润2.23亿、2.8亿、33亿元，预计2017-2019年EPS分别为"
    "0.5元、0.7元和0.9元，维持买入评级";
// The 31 bytes from 点评: on that are expected whenever that word with an ASCII colon follows the
// stock code early enough.
constexpr char kComment[] = "点评:Q3业绩持续超预期，利润2.23";

std::string item(const std::string& date, const std::string& sourceText) {
  return "1.业内点评】【" + date + "】【出处】" + sourceText;
}

struct Case {
  std::string name;
  std::string text;
  bool result;
  // Separates two kinds of false. With pced set the item is to be skipped as no research note: no
  // header, too little text, or a web or newspaper mark. With pced clear the source was acceptable
  // but the code, the house or enough text after the code was lacking.
  bool pced;
  std::string date;
  std::string author;
  std::string comment;
};

TEST(GetAuthor, ReadsHeaderSourceAndComment) {
  const std::string title = kTitle;
  // The eight bytes before the code count as the short name, and up to 20 bytes before those form
  // the house. With 丙丁A, 13 bytes precede the code, so 13 - 8 = 5 remain: 甲乙 and half of 证. The
  // 100 bytes read are 40 for both names, 8 for the code and 52 after it. Marks are sought by
  // bytes, so the end of 和 and the start of 鳳 together count as 网.
  const Case cases[] = {
      {"four-character house and short name",
       item("2017-10-30", "甲乙证券丙丁科技(600000)" + title), true, false, "2017-10-30",
       "甲乙证券", kComment},
      {"short name of three characters takes five bytes of the house",
       item("2017-10-30", "甲乙证券丙丁A(000002)" + title), true, false, "2017-10-30", "甲乙\xD6",
       kComment},
      {"three-character house", item("2017-10-30", "乙证券丙丁科技(600000)" + title), true, false,
       "2017-10-30", "乙证券", kComment},
      {"five-character house fills all ten bytes",
       item("2017-10-30", "甲乙证券公丙丁科技(600000)" + title), true, false, "2017-10-30",
       "甲乙证券公", kComment},
      {"six-character house", item("2017-10-30", "甲乙证券公司丙丁科技(600000)" + title), true,
       false, "2017-10-30", "甲乙证券公司", kComment},
      {"ten-character house fills all twenty bytes",
       item("2017-10-30", "甲乙丙丁证券股份公司丙丁科技(600000)" + title), true, false,
       "2017-10-30", "甲乙丙丁证券股份公司", kComment},
      {"eleven-character house loses its first character",
       item("2017-10-30", "甲乙丙丁证券股份有公司丙丁科技(600000)" + title), true, false,
       "2017-10-30", "乙丙丁证券股份有公司", kComment},
      {"full-width colon: the first 30 bytes after the code",
       item("2017-10-30",
            "甲乙证券丙丁科技(600000)2017年三季报点评：Q3业绩持续超预期，利润2.23亿、2.8亿"),
       true, false, "2017-10-30", "甲乙证券", "2017年三季报点评：Q3业绩持续超"},
      {"comment word late in the 52 bytes, cut inside a character",
       item("2017-10-30",
            "甲乙证券丙丁科技(600000)公司发布二零一七年三季度报告业绩超出市场预期点评:"
            "Q3业绩持续超预期"),
       true, false, "2017-10-30", "甲乙证券", "点评:Q3\xD2"},
      {"two headers: the first counts",
       item("2017-10-30", "甲乙证券丙丁科技(600000)" + title) +
           "────2.业内点评】【2018-01-02】【出处】" + "戊己证券丙丁科技(600000)" + title,
       true, false, "2017-10-30", "甲乙证券", kComment},
      {"no header", "1.业内点评】2017-10-30【出处】甲乙证券丙丁科技(600000)" + title, false, true,
       "", "", ""},
      {"fewer than 20 bytes after the header", item("2017-10-30", "甲乙证券丙丁科技"), false, true,
       "", "", ""},
      {"newspaper source", item("2017-10-30", "甲乙证券报丙丁科技(600000)" + title), false, true,
       "2017-10-30", "", ""},
      {"web mark formed across two characters (和鳳)",
       item("2017-10-30", "和鳳证券丙丁科技(600000)" + title), false, true, "2017-10-30", "", ""},
      {"web mark in the house's name after the tested head",
       item("2017-10-30", "甲乙丙丁戊己网丙丁科技(600000)" + title), false, true, "2017-10-30", "",
       ""},
      {"newspaper mark in the house's name after the tested head",
       item("2017-10-30", "甲乙丙丁戊己日报丙丁科技(600000)" + title), false, true, "2017-10-30",
       "", ""},
      {"newspaper mark after the tested head and the house counts for nothing",
       item("2017-10-30", "甲乙证券公司丙丁科技(600000)报" + title), true, false, "2017-10-30",
       "甲乙证券公司", kComment},
      {"no stock code", item("2017-10-30", "甲乙证券丙丁科技" + title), false, false, "2017-10-30",
       "", ""},
      {"source text begins with the short name", item("2017-10-30", "丙丁科技(600000)" + title),
       false, false, "2017-10-30", "", ""},
      {"eight-character house", item("2017-10-30", "甲乙证券有限公司丙丁科技(600000)" + title),
       true, false, "2017-10-30", "甲乙证券有限公司", kComment},
      {"house and short name longer than 40 bytes: the code lies beyond the 100 bytes read",
       item("2017-10-30", "甲乙丙丁戊己证券股份有限公司研究所丙丁科技(600000)" + title), false,
       false, "2017-10-30", "", ""},
      {"fewer than 52 bytes after the code",
       item("2017-10-30", "甲乙证券丙丁科技(600000)2017年三季报点评"), false, false, "2017-10-30",
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + gbkToUtf8(c.text));
    ReportRecord record;
    // Starts false, so a true value afterwards can only come from the call.
    bool pced = false;
    EXPECT_EQ(getAuthor(record, c.text, pced), c.result);
    EXPECT_EQ(pced, c.pced);
    // The date may be filled although the call failed: it is written once the header and at least
    // 20 bytes after it are found, before the marks and the code are examined.
    EXPECT_EQ(gbkToUtf8(record.date), gbkToUtf8(c.date));
    EXPECT_EQ(gbkToUtf8(record.author), gbkToUtf8(c.author));
    EXPECT_EQ(gbkToUtf8(record.comment), gbkToUtf8(c.comment));
    // Joining the four fields checks in one step that getAuthor leaves year and figures to the
    // later steps.
    EXPECT_EQ(record.year + record.eps1 + record.eps2 + record.eps3, "");
  }
}

// pced is the caller's: a rejection sets it, nothing ever clears it.
TEST(GetAuthor, NeverClearsTheCallersFlag) {
  ReportRecord record;
  bool pced = true;
  EXPECT_TRUE(getAuthor(
      record, item("2017-10-30", std::string("甲乙证券丙丁科技(600000)") + kTitle), pced));
  EXPECT_TRUE(pced);
}

}  // namespace
