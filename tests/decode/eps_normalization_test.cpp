#include "decode/eps_normalization.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/note_generator.h"
#include "support/plain_rewrite.h"
#include "support/program_run.h"
#include "support/written_patterns.h"
#include "text/pattern.h"
#include "text/string_helpers.h"

namespace {

struct Case {
  std::string_view text;
  std::string_view want;
};

void expectRewrites(const Case& c) {
  SCOPED_TRACE(gbkToUtf8(c.text));
  const std::string got = normalizeEpsText(c.text);
  EXPECT_EQ(got, c.want) << "got:  " << gbkToUtf8(got) << "\nwant: " << gbkToUtf8(c.want);
}

TEST(NormalizeEpsText, BringsEachWordingToTheCanonicalForm) {
  const Case cases[] = {
      {"", ""},
      {"公司业绩稳定增长，维持买入评级", "公司业绩稳定增长，维持买入评级"},
      // EPS in any case, and transposed.
      {"eps为0.3元/股", "EPS为0.3元"},
      {"ESP为0.3元", "EPS为0.3元"},
      {"Eps0.5元", "EPS0.5元"},
      // Current-year and bare forecasts lose their "EPS"; longer phrases go first.
      {"预计本年EPS0.5元，预计当年EPS0.6元，预计EPS0.7元",
       "期望本年为0.5元，期望本年为0.6元，期望收益为0.7元"},
      {"预计本年每股收益0.5元", "期望本年为0.5元"},
      {"本年每股收益0.5元。", "本年收益为0.5。"},
      {"每股盈利预测0.5元", "EPS为0.5元"},
      // A single figure closing a sentence; any byte may stand between its digit runs.
      {"EPS1,5元。", "收益为1,5。"},
      // Currency word and asides in ASCII or full-width parentheses; none nest.
      {"人民币0.77元(摊薄)", "0.77元"},
      {"（摊薄）0.5元", "0.5元"},
      {"(a(b)c)", "c)"},
      {"公司(123456)2017年", "公司2017年"},
      {"2017年业绩0.77元", "2017年EPS为0.77元"},
      // Years: lists of three become a range, so do Y1年至Y2年 and Y1~Y2.
      {"2017、2018、2019年", "2017-2019年"},
      {"预计2017年、2018年和2019年EPS为0.6元", "预计2017-2019年EPS为0.6元"},
      {"2017/18/19年", "2017-19年"},
      {"预计2017年至2019年EPS为0.5元、0.7元和0.9元", "预计2017-2019年EPS为0.5/0.7/0.9元"},
      {"2017~2019年EPS分别为0.5、0.7、0.9元", "2017-2019年EPS分别为0.5/0.7/0.9元"},
      {"15年-17为", "15-17年为"},
      // Totals look like years to these rows, and are rewritten as such.
      {"21亿、25亿、29亿", "21-29年亿"},
      // Figures in "/" lists whose point was lost or written as a comma.
      {"EPS为077/0.5元", "EPS为0.77/0.5元"},
      {"EPS为0.5/077元", "EPS为0.5/0.77元"},
      {"EPS为77/0.5元", "EPS为77/0.5元"},
      {"EPS为0,5/0,7元", "EPS为0.5/0.7元"},
      // Lists of three figures.
      {"利润2.23亿、2.8亿、33亿元", "利润2.23/2.8/33亿"},
      {"0.5|0.7|0.9元", "0.5/0.7/0.9元"},
      {"0.5元/股、0.7元/股和0.9元/股", "0.5/0.7/0.9元"},
      {"0.6、0.8以及1.0元", "0.6/0.8/1.0元"},
      {"0.6元、0.8元以及1.0元", "0.6/0.8/1.0元"},
      // A revised forecast follows "年EPS" directly; two single-year statements join.
      {"2017-2019年EPS为0.5/0.7/0.9元，上调至0.6/0.8/1.0元", "2017-2019年EPS调至0.6/0.8/1.0元"},
      {"2017年EPS0.77元，2018年EPS1.03元", "2017-2018年EPS为0.77/1.03"},
      // A replacement that forms the searched text anew is replaced again.
      {"万元元", "万"},
      {"1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超"
       "预期，利润2.23亿、2.8亿、33亿元，预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级",
       "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技2017年三季报点评:Q3业绩持续超预期，利润2."
       "23/2.8/33亿，预计2017-2019年EPS分别为0.5/0.7/0.9元，维持买入评级"},
  };
  for (const Case& c : cases) expectRewrites(c);
}

// The digits after a decimal point or comma are the fraction of a figure, never a year or a
// figure of their own, however the "/" list around them looks.
TEST(NormalizeEpsText, LeavesTheFractionOfADecimalFigureAlone) {
  const Case cases[] = {
      {"预计2017-2019年对应EPS为0.77元、1.03元和1.38元",
       "预计2017-2019年对应EPS为0.77/1.03/1.38元"},
      {"0.12元、0.15元和0.18元", "0.12/0.15/0.18元"},
      {"2017-2019年EPS为0.21/0.25/0.29元", "2017-2019年EPS为0.21/0.25/0.29元"},
      {"0,55/0,75元", "0.55/0.75元"},
      {"EPS为0,5,0/0.7元", "EPS为0,5,0/0.7元"},
      // Not taken for years or ranges either.
      {"EPS为0.12/15/18年", "EPS为0.12/15/0.8年"},
      {"增速1.2017年至2019年", "增速1.2017年至2019年"},
      {"PE为9.12-18倍", "PE为9.12-18倍"},
      {"0.15-17年EPS为0.5/0.7/0.9元，上调至0.6/0.8/1.0元",
       "0.15-17年EPS为0.5/0.7/0.9元，上调至0.6/0.8/1.0元"},
  };
  for (const Case& c : cases) expectRewrites(c);
}

// A text, what the rows made of it while a fault of theirs stood, and what they make of it now.
struct MendedCase {
  std::string_view text;
  std::string_view was;
  std::string_view want;
};

void expectMended(const MendedCase& c) {
  SCOPED_TRACE("was: " + gbkToUtf8(c.was));
  expectRewrites({c.text, c.want});
}

TEST(NormalizeEpsText, TakesEpsInAnyCase) {
  const MendedCase cases[] = {
      {"Eps0.5元", "Eps0.5元", "EPS0.5元"},
      {"ePs为0.3元/股", "ePs为0.3元", "EPS为0.3元"},
      {"预计2017-2019年Eps分别为0.5、0.7、0.9元", "预计2017-2019年Eps分别为0.5/0.7/0.9元",
       "预计2017-2019年EPS分别为0.5/0.7/0.9元"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// Also before a negative figure, and before a figure that 元、 or 元和 has joined to the next.
TEST(NormalizeEpsText, DropsTheCurrencyWordBeforeEveryFigure) {
  const MendedCase cases[] = {
      {"人民币-0.5元", "人民币-0.5元", "-0.5元"},
      {"人民币0.5元、人民币0.6元", "人民币0.5/0.6元", "0.5/0.6元"},
      {"人民币0.5元、人民币0.6元、人民币0.7元", "人民币0.5/人民币0.6/0.7元", "0.5/0.6/0.7元"},
      {"下调至人民币-0.80/-0.61元（原来为-0.86/-0.68）",
       "下调至人民币-0.80/-0.61元（原来为-0.86/-0.68）", "下调至-0.80/-0.61元"},
      // After "EPS" the lost point of 062 has no word boundary before it any more.
      {"EPS人民币062元、0.98元", "EPS人民币0.62/0.98元", "EPS062/0.98元"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// Old forecasts, the actual year's figure and remarks in （） go as those in () do. Inside （）
// whole characters are taken: an aside that is never closed stays, though the bytes of ）
// stand across 。─ at the end of every note.
TEST(NormalizeEpsText, DropsAsidesInFullWidthParentheses) {
  const MendedCase cases[] = {
      {"（摊薄）0.5元", "（摊薄）0.5元", "0.5元"},
      {"上调至0.85/1.02元（原为0.80/0.95元）", "上调至0.85/1.02元（原为0.80/0.95元）",
       "上调至0.85/1.02元"},
      {"（2021年EPS为0.62元）预计2022-2024年EPS为0.70/0.80/0.90元", "（2021-2024年EPS为0.62/0.90",
       "预计2022-2024年EPS为0.70/0.80/0.90元"},
      {"公司（见附注）。────", "公司（见附注）。────", "公司。────"},
      {"公司（见附注）业绩（摊薄", "公司（见附注）业绩（摊薄", "公司业绩（摊薄"},
      {"（摊薄。────", "（摊薄。────", "（摊薄。────"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// The integer parts of three decimal figures are not three years.
TEST(NormalizeEpsText, TakesNoDecimalFigureForAYear) {
  const MendedCase cases[] = {
      {"13.45/14.77/15.93", "13-15年.93", "13.45/14.77/15.93"},
      {"2017-2019年EPS为14.81/19.77/21.50元", "2017-2019年EPS为14-21年.50元",
       "2017-2019年EPS为14.81/19.77/21.50元"},
      {"2017年至2019年EPS分别为14.81、19.77、21.50元", "2017-2019年EPS分别为14.81/19.77/21.50元",
       "2017-2019年EPS分别为14.81/19.77/21.50元"},
      {"21亿、25亿、29亿", "21-29年亿", "21-29年亿"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// A figure whose point was lost lost a 0 before it: 077 is 0.77, while 13.50, 12.30 and the
// multiples 49/29/16 keep their first digit. After "/" a number that 年 follows is read as
// before.
TEST(NormalizeEpsText, RestoresOnlyALostZero) {
  const MendedCase cases[] = {
      {"EPS为0.5/13.50元", "EPS为0.5/0.3.50元", "EPS为0.5/13.50元"},
      {"EPS为0.5/12.30元", "EPS为0.5/0.2.30元", "EPS为0.5/12.30元"},
      {"PE49/29/16倍", "PE49/0.9/0.6倍", "PE49/29/16倍"},
      {"EPS为77/0.5元", "EPS为0.7/0.5元", "EPS为77/0.5元"},
      {"EPS为12.10/13.50/15.20元", "EPS为12-13年.50/0.5.20元", "EPS为12.10/13.50/15.20元"},
      {"EPS为0.12/15/18年", "EPS为0.12/0.5/0.8年", "EPS为0.12/15/0.8年"},
      {"EPS为077/0.5元", "EPS为0.77/0.5元", "EPS为0.77/0.5元"},
      {"EPS为0.5/077元", "EPS为0.5/0.77元", "EPS为0.5/0.77元"},
      {"EPS为0.5/05元", "EPS为0.5/0.5元", "EPS为0.5/0.5元"},
      {"2017/18年", "2017/0.8年", "2017/0.8年"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// Three figures of which 元、 has already joined the first two, and figures with a sign.
TEST(NormalizeEpsText, JoinsListsOfThreeAlreadyJoinedOrSigned) {
  const MendedCase cases[] = {
      {"0.6元、0.8元以及1.0元", "0.6/0.8元以及1.0元", "0.6/0.8/1.0元"},
      {"0.6元与-0.8元以及-1.0元", "0.6/-0.8元以及-1.0元", "0.6/-0.8/-1.0元"},
      {"-0.12、-0.05、0.10元", "-0.12、-0.05、0.10元", "-0.12/-0.05/0.10元"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// Two single-year statements joined with their figures whole: every digit, and the sign.
TEST(NormalizeEpsText, JoinsSingleYearStatementsWithWholeFigures) {
  const MendedCase cases[] = {
      {"2017年EPS为12.10元，预计2018年EPS为13.50元", "2017-2018年EPS为2.10/3.50",
       "2017-2018年EPS为12.10/13.50"},
      {"2017年EPS0.308元，2018年EPS-0.24元", "2017-2018年EPS为0.30/0.24",
       "2017-2018年EPS为0.308/-0.24"},
      {"预计2017年EPS为-0.12元，2018年EPS为0.35元", "预计2017-2018年EPS为0.12/0.35",
       "预计2017-2018年EPS为-0.12/0.35"},
      {"2017年EPS0.77元，2018年EPS1.03元", "2017-2018年EPS为0.77/1.03",
       "2017-2018年EPS为0.77/1.03"},
  };
  for (const MendedCase& c : cases) expectMended(c);
}

// A date joined by dashes is neither a range of years nor a list of three: not its year and
// month, not its month and day, not the whole of it.
TEST(NormalizeEpsText, LeavesADateAlone) {
  const Case cases[] = {
      {"【2017-10-30】", "【2017-10-30】"},
      {"【2017-11-12】", "【2017-11-12】"},
      {"【2017-12-21】", "【2017-12-21】"},
      {"【2017-1-12】", "【2017-1-12】"},
      {"2019-12-27给予2020-2022年EPS预测为0.145/0.18/0.27元",
       "2019-12-27给予2020-2022年EPS预测为0.145/0.18/0.27元"},
      // A range next to a date is still a range.
      {"2017-11-12预计2017~2019年", "2017-11-12预计2017-2019年"},
      {"【2017-12-21】2017、2018、2019年", "【2017-12-21】2017-2019年"},
      // Joined by something else than dashes, three numbers are still three years.
      {"2017/11/12年", "2017-12年"},
      {"2017-11-12年", "2017-12年"},
  };
  for (const Case& c : cases) expectRewrites(c);
}

// 夾 is 0x8A 0x41 and 詜 is 0xD4 0x7C in GBK: their second bytes are "A" and "|".
constexpr std::string_view kLetterTrailed = "夾";
constexpr std::string_view kBarTrailed = "詜";

TEST(NormalizeEpsText, MatchesByteByByte) {
  ASSERT_EQ(kLetterTrailed, "\x8a\x41");
  ASSERT_EQ(kBarTrailed, "\xd4\x7c");
  const Case cases[] = {
      // A letter as second byte is a word byte, so no word boundary before the digits.
      {"预计2017、2018、2019年", "预计2017-2019年"},
      {"夾2017、2018、2019年", "夾2017、2018、2019年"},
      {"EPS为夾077/0.5元", "EPS为夾077/0.5元"},
      // "|" is a unit and a separator byte, also as the second byte of a character.
      {"0.5|、0.7|和0.9|", "0.5/0.7/0.9|"},
      {"0.5詜、0.7、0.9元", "0.5/0.7/0.9元"},
      {"0.5、0.7、0.9詜", "0.5/0.7/0.9詜"},
      // "(年)*" repeats the whole character; "年年" after a year is taken whole.
      {"2017年年-2019年年", "2017-2019年"},
  };
  for (const Case& c : cases) expectRewrites(c);
}

// Items of every wording the generator knows, as the decoder hands them to this step.
std::vector<std::string> generatedTexts() {
  std::vector<std::string> texts;
  for (const std::string& item : generateNoteItems(3000, 20171030)) {
    texts.push_back(removeSpaces(item));
  }
  return texts;
}

// Texts of the pieces the rows look for, in any order and number: figures, years, the
// words and marks around them, so that needed pieces come out of order, apart or cut.
std::vector<std::string> textsOfPieces() {
  const std::string_view pieces[] = {
      "2017", "19",   "0.5", "1,2",  "12",   "年",     "年至",  "年业绩", "EPS",      "eps", "ESP",
      "元",   "元。", "。",  "元、", "元和", "人民币", "调",    "上调至", "每股收益", "亿",  "万",
      "、",   "和",   "/",   ",",    ".",    "-",      "~",     "(",      ")",        "x",   "\t",
      "Eps",  "ePS",  "（",  "）",   "。─",  "077",    "13.50", "-0.24",  "以及"};
  std::mt19937 random(936);
  std::vector<std::string> texts;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 20); n > 0; --n) {
      text += pieces[random() % std::size(pieces)];
    }
    texts.push_back(text);
  }
  return texts;
}

// The table read plainly: every row searches the whole text, none is passed over.
TEST(NormalizeEpsText, GivesWhatRunningEveryRowGives) {
  std::vector<std::string> texts = generatedTexts();
  for (std::string& text : textsOfPieces()) texts.push_back(std::move(text));
  for (const std::string& text : texts) {
    ASSERT_EQ(normalizeEpsText(text), rewriteEveryRowInFull(text)) << gbkToUtf8(text);
  }
}

// A row is passed over when the text lacks its needed pieces, and searched from where its
// first needed piece first occurs, less its lead: every text that the row would change holds
// them, and so does the first match in it, and a search from there changes the text as a
// search from the start does; each row with needed pieces is seen to change a text.
TEST(NormalizeEpsText, EveryMatchHoldsWhatItsRowNeeds) {
  std::vector<int> changesSeen(epsRewriteRows().size(), 0);
  std::vector<std::string> texts = generatedTexts();
  for (std::string& text : textsOfPieces()) texts.push_back(std::move(text));
  for (std::string text : texts) {
    for (size_t at = 0; at < epsRewriteRows().size(); ++at) {
      const RewriteRow& row = epsRewriteRows()[at];
      const std::string before = text;
      applyRowInFull(row, text);
      if (row.needs[0].empty()) continue;
      if (text != before) {
        ++changesSeen[at];
        const size_t from = earliestMatch(row, before);
        ASSERT_NE(from, std::string_view::npos) << "row " << at + 1 << ": " << gbkToUtf8(before);
        std::string searchedFromThere = before;
        regexReplaceInPlace(searchedFromThere, row.find, row.replace, from);
        EXPECT_EQ(searchedFromThere, text) << "row " << at + 1 << ": " << gbkToUtf8(before);
      }
      const std::string match = regexFirstMatch(before, row.find);
      if (!match.empty()) {
        EXPECT_TRUE(mayMatch(row, match)) << "row " << at + 1 << ": " << gbkToUtf8(match);
      }
    }
  }
  for (size_t at = 0; at < changesSeen.size(); ++at) {
    if (!epsRewriteRows()[at].needs[0].empty()) {
      EXPECT_GT(changesSeen[at], 0) << "row " << at + 1 << " never changed a text";
    }
  }
}

// The row skips ahead where a start fails; it must take exactly what the lazy form takes,
// also where white space ends a run or several year ranges share one clause.
TEST(NormalizeEpsText, RevisedForecastRowTakesWhatTheLazyFormTakes) {
  const RewriteRow& row = epsRewriteRows()[kRevisedForecastRow];
  ASSERT_EQ(row.replace, "$1$2");
  const std::string_view pieces[] = {"2017-2019年EPS",
                                     "17-19年EPS",
                                     "调",
                                     "上调至",
                                     "0.6/0.8/1.0元",
                                     "1.5元",
                                     "为",
                                     "12345678",
                                     "\t",
                                     " ",
                                     ".",
                                     ",",
                                     "元",
                                     "x"};
  std::mt19937 random(2017);
  std::vector<std::string> texts = generatedTexts();
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 16); n > 0; --n) text += pieces[random() % 14];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(regexReplace(text, row.find, row.replace),
              regexReplace(text, kLazyRevisedForecastPattern, row.replace))
        << gbkToUtf8(text);
  }
}

}  // namespace
