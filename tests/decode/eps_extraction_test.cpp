#include "decode/eps_extraction.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decode/eps_normalization.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "support/written_patterns.h"
#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

constexpr int kUntouched = 12345;
constexpr char kNoGroupLine[] = "须检查正则，前期的筛选应能落在本条件中\n";

// Non-space text without digits, long enough to keep two EPS statements apart.
std::string filler(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "公司业务稳步发展";
  return text;
}

struct Case {
  std::string text;
  std::string eps1, eps2, eps3;
  int position;
  bool result;
  std::string printed;
};

TEST(GetEps, TakesThePerShareFiguresOfTheSentence) {
  const std::string apart = filler(190);
  const std::string twoStatementsApart =
      "预计2017-2018年EPS为0.77/1.03元，" + apart + "，预计2018-2019年EPS为0.90/1.10元";
  const Case cases[] = {
      {"预计2017-2019年EPS为0.77/1.03/1.38元", "0.77", "1.03", "1.38", 0, true, ""},
      {"预计2017-2018年EPS为0.77/1.03元", "0.77", "1.03", "", 0, true, ""},
      {"对应17-19年EPS为0.77/1.03/1.38元", "0.77", "1.03", "1.38", 0, true, ""},
      {"给予25倍2017-2019年EPS为0.77/1.03/1.38元", "0.77", "1.03", "1.38", 4, true, ""},
      {"2017-2019年净利润2.23/2.80/3.30亿，EPS为0.77/1.03/1.38元", "0.77", "1.03", "1.38", -4, true,
       ""},
      {"2016-2017年EPS为0.50/0.60/0.70元，预计2017-2019年EPS为0.77/1.03/1.38元", "0.77", "1.03",
       "1.38", -4, true, ""},
      // A figure is read whole, with its sign, and never from inside a longer number.
      {"预计2017-2019年EPS为12.10/13.50/15.20元", "12.10", "13.50", "15.20", 0, true, ""},
      {"预计2017-2019年EPS为-0.16/0.294/1.05元", "-0.16", "0.294", "1.05", 0, true, ""},
      {"预计2017-2019年EPS为0.2945/0.31/0.40元", "0.2945", "0.31", "0.40", 0, true, ""},
      {"预计2017-2019年EPS为0.12/-0.05/0.30元", "0.12", "-0.05", "0.30", 0, true, ""},
      {"预计2017-2018年EPS为-1.20/-0.35元", "-1.20", "-0.35", "", 0, true, ""},
      {"预计2017-2018年EPS为123.45/0.50元", "", "", "", kUntouched, false, kNoGroupLine},
      {"预计2017-2019年EPS为0.77/1.03/138.2元", "0.77", "1.03", "", 0, true, ""},
      {"预计2017年EPS为0.77元", "", "", "", kUntouched, false, ""},
      {"2017-2019年EPS为0.77元", "", "", "", kUntouched, false, kNoGroupLine},
      {"预计2017-2019年EPS增速为1.25/1.30/1.35%", "", "", "", 0, false, ""},
      {"营收0.77/1.03/1.38亿，预计2017-2019年EPS为0.77/1.03/1.38元", "", "", "", 22, false, ""},
      {"预计2017-2019年营收1.25/1.30/1.35亿，EPS为0.77/1.03元", "", "", "", 0, false, ""},
      {"预计2017-2019年营收1.25/1.30亿，EPS为0.77/1.03元", "0.77", "1.03", "", 0, true, ""},
      {"目标价2017-2018年EPS为0.77/1.03倍", "", "", "", 2, false, ""},
      {"预计2017-2018年EPS为0.77/1.03x", "", "", "", 0, false, ""},
      // Three figures in an earlier sentence win over two in a later one.
      {"预计2017-2019年EPS为0.77/1.03/1.38元，" + apart + "，预计2018-2019年EPS为0.90/1.10元",
       "0.77", "1.03", "1.38", 0, true, ""},
      // With two figures in both, the later sentence is used.
      {twoStatementsApart, "0.90", "1.10", "",
       static_cast<int>(twoStatementsApart.find("2018-2019")) - 4, true, ""},
      {"", "", "", "", kUntouched, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text));
    ReportRecord record;
    int position = kUntouched;
    testing::internal::CaptureStdout();
    const bool result = getEps(record, c.text, position);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(record.eps1, c.eps1);
    EXPECT_EQ(record.eps2, c.eps2);
    EXPECT_EQ(record.eps3, c.eps3);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(gbkToUtf8(printed), gbkToUtf8(c.printed));
    EXPECT_EQ(record.date + record.author + record.comment + record.year, "");
  }
}

// The year range of a sentence is never the fraction of a figure before it: the sentence once
// began at the 12 of 3.12, for the years 2012 to 2019, or at the 45 of 23.45.
TEST(GetEps, StartsNoSentenceInsideAFigure) {
  struct MendedCase {
    std::string text;
    int wasPosition;
    int position;
  };
  const MendedCase cases[] = {
      {"同比增长-3.12%，18-19年EPS为0.50/0.60元", 7, 12},
      {"毛利率23.45%，18-19年EPS为0.50/0.60元", 5, 10},
  };
  for (const MendedCase& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text) + ", was at " + std::to_string(c.wasPosition));
    ReportRecord record;
    int position = kUntouched;
    EXPECT_TRUE(getEps(record, c.text, position));
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(record.eps1 + "," + record.eps2, "0.50,0.60");
  }
}

// Fields without a figure keep what they held; only the caller's fresh record makes them empty.
TEST(GetEps, LeavesFieldsWithoutAFigureAsTheyWere) {
  ReportRecord record;
  record.eps3 = "kept";
  int position = 0;
  EXPECT_TRUE(getEps(record, "预计2017-2018年EPS为0.77/1.03元", position));
  EXPECT_EQ(record.eps3, "kept");
}

TEST(RegexLastMatchingElement, ReturnsTheWholeLastElementThatMatches) {
  struct ListCase {
    std::vector<std::string> list;
    std::string want;
  };
  const ListCase cases[] = {
      {{}, ""},
      {{"a", "b"}, ""},
      {{"a1", "b", "c2x", "d"}, "c2x"},
      {{"9", "", "x"}, "9"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(regexLastMatchingElement(c.list, "\\d"), c.want);
  }
}

// The pattern tries each place a range can end once; it must find what the plain form finds,
// however the digits, separators and years before "EPS" are cut, and so must the search that
// begins shortly before the first 年.
TEST(EpsSentencePattern, FindsWhatThePlainFormFinds) {
  std::vector<std::string> texts;
  for (const std::string& item : generateNoteItems(2000, 7)) {
    texts.push_back(normalizeEpsText(removeSpaces(item)));
  }
  const std::string_view pieces[] = {"2017", "2019", "17",  "1",     "123456", "-",    "年",
                                     "EPS",  "为",   "0.5", "1.03",  "/",      "\t",   "x",
                                     "12",   "201",  "、",  "年EPS", "201920", "年年", "公司业绩",
                                     ".",    "3.12", "%",   "，",    "-3.12%"};
  std::mt19937 random(2019);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 24); n > 0; --n) {
      text += pieces[random() % std::size(pieces)];
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::vector<std::string> plain = regexMatchAll(text, kPlainSentencePattern);
    ASSERT_EQ(regexMatchAll(text, kEpsSentencePattern), plain) << gbkToUtf8(text);
    const std::vector<std::string_view> sentences = epsSentences(text);
    ASSERT_EQ(std::vector<std::string>(sentences.begin(), sentences.end()), plain)
        << gbkToUtf8(text);
  }
}

}  // namespace
