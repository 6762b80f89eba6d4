/*
 * Runs decodeGEXX on whole note texts and checks the returned message, the record as one CSV line
 * and what went to standard output. An empty message means acceptance. The expected records show
 * the order of the steps: source and comment, then EPS figures, then year, and fields written
 * before a failure stay in the record. Two tables give exact results; the last test feeds broken
 * or very long bytes and asks just for a known kind of message. Literals hold two bytes per
 * Chinese character, and both sides go through gbkToUtf8 before comparison so that failures print
 * legibly.
 */
#include "decode/item_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

// House, short name and stock code stand together without separators. The border is found by
// counting back from the code: the eight bytes before "(600000)" count as the short name 丙丁科技, and
// what precedes them, 甲乙证券, becomes the author. A short name of another width would move that
// border.
constexpr char kSource[] = "甲乙证券丙丁科技(600000)";
// The record's comment starts at 点评: and runs 31 bytes, ending after 2.23 and before 亿. The three
// profit figures also show the rewriting that precedes the later steps: 2.23亿、2.8亿、33亿元 appears as
// 2.23/2.8/33亿 in the messages. None of them may end up as an EPS figure.
constexpr char kTitle[] = "2017年三季报点评:Q3业绩持续超预期，利润2.23亿、2.8亿、33亿元，";
// The range 2017-2019 yields just its first year, and the figures are kept as the text written
// here, so 0.5 does not become 0.50.
constexpr char kForecast[] = "预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级";
constexpr char kAccepted[] = "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9";

// The header is the bracketed date followed by 【出处】. kTitle is put in between, so body starts
// right after the comma that ends the title and the decoder has to find the EPS sentence behind
// the profit figures.
std::string note(const std::string& date, const std::string& source, const std::string& body) {
  return "1.业内点评】【" + date + "】【出处】" + source + kTitle + body;
}

struct Case {
  std::string name;
  std::string item;
  // Exact return value with its line breaks. A getAuthor or getYear failure quotes a long text as
  // its first 106 bytes, " ...... " and its last 26, while a getEps failure quotes the whole text.
  // From getEps on, the quoted text is the rewritten one, without the stock code.
  std::string message;
  std::string csvLine;  // the record afterwards, also when the item is rejected
  // Filled for one case: an EPS sentence is found but holds a single figure, which prints a line
  // in addition to the returned message. A note with no EPS sentence returns the same kind of
  // message and prints nothing.
  std::string printed;
};

TEST(DecodeGEXX, AcceptsOrRejectsWithTheFailedStep) {
  // Spaces in the date and source vanish before extraction, and decimal commas become points, so
  // 0,55/0,75 is stored as 0.55 and 0.75. With two figures the third field stays blank and the
  // line ends in a comma.
  const Case cases[] = {
      {"research note", note("2017-09-30", kSource, kForecast), "", kAccepted, ""},
      {"spaces inside the date and the source",
       "1.业内点评】【2017 - 09 - 30】【出处】甲乙证券 丙丁科技 (600000) " + std::string(kTitle) +
           kForecast,
       "", kAccepted, ""},
      {"figures written 0.77元、1.03元和1.38元",
       note("2017-09-30", kSource, "预计2017-2019年对应EPS为0.77元、1.03元和1.38元，维持买入评级"),
       "", "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.77,1.03,1.38", ""},
      {"figures written 0.12元、0.15元和0.18元",
       note("2017-09-30", kSource, "预计2017-2019年EPS为0.12元、0.15元和0.18元"), "",
       "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.12,0.15,0.18", ""},
      {"figures with decimal commas",
       note("2017-09-30", kSource, "预计2017-2018年EPS为0,55/0,75元"), "",
       "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.55,0.75,", ""},
      {"a NUL byte and a lone lead byte after the forecast",
       note("2017-09-30", kSource, std::string(kForecast) + std::string(1, '\0') + "\xB1"), "",
       kAccepted, ""},
      // A header date is never read as years, whatever its month and day.
      {"header date with a month from 10", note("2017-10-30", kSource, kForecast), "",
       "2017-10-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9", ""},
      {"header date whose month and day begin with 1", note("2017-11-12", kSource, kForecast), "",
       "2017-11-12,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9", ""},
      {"header date whose month and day begin with 1 and 2", note("2017-12-21", kSource, kForecast),
       "", "2017-12-21,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9", ""},
      {"forecast years after the year of the date",
       note("2019-12-27", kSource, "给予2020-2022年EPS预测为0.145/0.18/0.27元"), "",
       "2019-12-27,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2020,0.145,0.18,0.27", ""},
      {"first forecast year three years after the date",
       note("2017-03-01", kSource, "预计2020-2021年EPS为0.50/0.60元"),
       "decodeGEXX因getYear不能取年份跳出:\n"
       "1.业内点评】【2017-03-01】【出处】甲乙证券丙丁科技2017年三季报点评:Q3业绩持续超预期，利润"
       "2.23/2.8/33亿，预 ...... 020-2021年EPS为0.50/0.60元\n",
       "2017-03-01,甲乙证券,点评:Q3业绩持续超预期，利润2.23,,0.50,0.60,", ""},
      {"web source", note("2017-09-30", "甲乙财经网丙丁科技(600000)", kForecast),
       "非研报类出处跳过!", "2017-09-30,,,,,,", ""},
      {"newspaper source", note("2017-09-30", "甲乙日报丙丁科技(600000)", kForecast),
       "非研报类出处跳过!", "2017-09-30,,,,,,", ""},
      {"no header", "1.业内点评】甲乙证券丙丁科技(600000)" + std::string(kTitle) + kForecast,
       "非研报类出处跳过!", ",,,,,,", ""},
      {"source without a stock code", note("2017-09-30", "甲乙证券丙丁科技", kForecast),
       "decodeGEXX因getAuthor不能取数跳出:\n"
       "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技2017年三季报点评:Q3业绩持续超预期，利润"
       "2.23亿、2.8亿、33 ...... 0.7元和0.9元，维持买入评级\n",
       "2017-09-30,,,,,,", ""},
      {"source text that begins with the short name, short enough to show whole",
       "【2017-09-30】【出处】丙丁科技(600000)2017年三季报",
       "decodeGEXX因getAuthor不能取数跳出:\n【2017-09-30】【出处】丙丁科技(600000)2017年三季报\n",
       "2017-09-30,,,,,,", ""},
      {"no EPS sentence: the whole rewritten text", note("2017-09-30", kSource, "维持买入评级"),
       "decodeGEXX因getEps不能取数跳出:\n"
       "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技2017年三季报点评:Q3业绩持续超预期，利润"
       "2.23/2.8/33亿，维持买入评级\n",
       "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,,,,", ""},
      {"EPS sentence with a single figure",
       note("2017-09-30", kSource, "预计2017-2019年EPS为0.5元，维持买入评级"),
       "decodeGEXX因getEps不能取数跳出:\n"
       "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技2017年三季报点评:Q3业绩持续超预期，利润"
       "2.23/2.8/33亿，预计2017-2019年EPS为0.5元，维持买入评级\n",
       "2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,,,,",
       "须检查正则，前期的筛选应能落在本条件中\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, because the blank fields expected after a rejection would
    // otherwise show values of the case before.
    ReportRecord record;
    testing::internal::CaptureStdout();
    // The capture has to end before the expectations run, since googletest reports failures on
    // standard output too and they would be swallowed.
    const std::string message = decodeGEXX(record, c.item);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gbkToUtf8(message), gbkToUtf8(c.message));
    // Blank fields tell how far decoding got. A getAuthor failure leaves at most the date, a
    // getEps failure adds house and comment, and a getYear failure has the figures as well but an
    // empty year, as in "2.23,,0.50,0.60,".
    EXPECT_EQ(gbkToUtf8(record.toCsvLine()), gbkToUtf8(c.csvLine));
    EXPECT_EQ(gbkToUtf8(printed), gbkToUtf8(c.printed));
  }
}

// The record of a note of kSource with the comment of kTitle.
std::string recordOf(const std::string& date, const std::string& house, const std::string& rest) {
  // rest holds the last four fields, year and three figures, with their commas. A note with two
  // figures needs the trailing one, as in "2017,0.5,12.30,".
  return date + "," + house + ",点评:Q3业绩持续超预期，利润2.23," + rest;
}

// Whole notes that the decoder once rejected or misread, and the record it now makes of them.
struct MendedItem {
  std::string name;
  std::string item;
  std::string was;  // the record it made, or the first line of the message it gave
  std::string now;
};

TEST(DecodeGEXX, ReadsNotesOnceRejectedOrMisread) {
  const std::string forecast = kForecast;
  // A note of kSource dated 2017-09-30, and its record.
  const auto plain = [](const std::string& body) {
    // The closing rating sentence puts text after the last figure, so the figures are not read at
    // the very end of the item.
    return note("2017-09-30", kSource, body + "，维持买入评级");
  };
  const auto read = [](const std::string& rest) {
    return recordOf("2017-09-30", "甲乙证券", rest);
  };
  // The cases fix what counts as a figure or a year: a minus sign and all decimals are kept,
  // 18-19年 gives 2018, and figures in full-width parentheses after the new forecast are ignored,
  // so 0.85/1.02 wins over 0.80/0.95.
  const MendedItem cases[] = {
      {"a figure of two integer digits after /", plain("预计2017-2018年EPS为0.5/12.30元"),
       read("2017,0.5,0.2,"), read("2017,0.5,12.30,")},
      {"three figures of two integer digits", plain("预计2017-2019年EPS为14.81/19.77/21.50元"),
       "decodeGEXX因getEps不能取数跳出:", read("2017,14.81,19.77,21.50")},
      {"two single-year statements, of three decimals and negative",
       plain("2017年EPS0.308元，2018年EPS-0.24元"), read("2017,0.30,0.24,"),
       read("2017,0.308,-0.24,")},
      {"three figures joined by 元、 and 元以及",
       plain("预计2017-2019年EPS为0.6元、0.8元以及1.0元"), read("2017,0.6,0.8,"),
       read("2017,0.6,0.8,1.0")},
      {"人民币 before each figure",
       plain("预计2017-2019年EPS为人民币0.5元、人民币0.6元、人民币0.7元"), read("2017,0.6,0.7,"),
       read("2017,0.5,0.6,0.7")},
      {"a note of 2015 about 2015",
       note("2015-03-01", kSource, "预计2015-2017年EPS为0.50/0.60/0.70元，维持买入评级"),
       "decodeGEXX因getYear不能取年份跳出:",
       recordOf("2015-03-01", "甲乙证券", "2015,0.50,0.60,0.70")},
      {"a house of six characters", note("2017-09-30", "甲乙丙丁证券丙丁科技(600000)", forecast),
       recordOf("2017-09-30", "乙丙丁证券", "2017,0.5,0.7,0.9"),
       recordOf("2017-09-30", "甲乙丙丁证券", "2017,0.5,0.7,0.9")},
      {"a house of eight characters",
       note("2017-09-30", "甲乙证券有限公司丙丁科技(600000)", forecast),
       "decodeGEXX因getAuthor不能取数跳出:",
       recordOf("2017-09-30", "甲乙证券有限公司", "2017,0.5,0.7,0.9")},
      {"EPS written Eps", plain("预计2017-2019年Eps分别为0.5元、0.7元和0.9元"),
       "decodeGEXX因getEps不能取数跳出:", kAccepted},
      {"a rate with decimals right before the year range",
       plain("同比增长-3.12%，18-19年EPS为0.50/0.60元"),
       "decodeGEXX因getYear不能取年份跳出:", read("2018,0.50,0.60,")},
      {"the old forecast in full-width parentheses",
       plain("上调2017-2018年EPS至0.85/1.02元（原为0.80/0.95元）"), read("2017,0.80,0.95,"),
       read("2017,0.85,1.02,")},
      {"negative figures in 人民币, the old ones in full-width parentheses",
       plain("下调2017-2018年EPS至人民币-0.80/-0.61元（原来为-0.86/-0.68）"),
       read("2017,-0.86,-0.68,"), read("2017,-0.80,-0.61,")},
  };
  for (const MendedItem& c : cases) {
    // The field was appears just in this trace and is compared with nothing; changing it cannot
    // make a case pass or fail.
    SCOPED_TRACE(c.name + ", was " + gbkToUtf8(c.was));
    ReportRecord record;
    testing::internal::CaptureStdout();
    const std::string message = decodeGEXX(record, c.item);
    // The printed text is dropped here: this test judges message and record, and the capture
    // merely keeps the test log clear.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gbkToUtf8(message), "");
    EXPECT_EQ(gbkToUtf8(record.toCsvLine()), gbkToUtf8(c.now));
  }
}

// Whole pieces are appended until the size is reached, so the result can exceed bytes by less than
// one piece: ten-byte pieces give 1048580 bytes for 1048576. The piece must not be empty, or the
// loop would not end.
std::string repeated(const std::string& piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

bool isKnownResult(const std::string& message) {
  for (const char* known :
       {"非研报类出处跳过!", "decodeGEXX因getAuthor不能取数跳出:\n",
        "decodeGEXX因getEps不能取数跳出:\n", "decodeGEXX因getYear不能取年份跳出:\n"}) {
    // A prefix is compared because the quoted note follows the line break, and its content differs
    // from item to item.
    if (message.starts_with(known)) return true;
  }
  return message.empty();
}

// Pages may hold any bytes; every item ends in one of the five results.
TEST(DecodeGEXX, SurvivesHostileItems) {
  // One mebibyte is enough to expose matching whose time or stack depth grows badly with the
  // length of the text.
  constexpr size_t kHuge = 1 << 20;
  const std::string head = note("2017-09-30", kSource, "");
  // The items stop decoding at different depths: no header at all, a header followed by half a
  // character, and a complete head followed by a mebibyte of NULs, lone lead bytes, figures, years
  // or opened parentheses. The NUL runs use the count constructor, as a literal would end at its
  // first NUL.
  const std::string items[] = {
      "",
      std::string(1000, '\0'),
      "【2017-09-30】【出处】\xB1",
      std::string("【2017-09-30】【出处】") + kSource + "\xB1",
      head + "\xB1",
      repeated("0123456789", kHuge),
      repeated("(", kHuge),
      repeated("【2017-09-30】【出处】", kHuge),
      head + repeated(std::string(1, '\0'), kHuge),
      head + repeated("\xB1", kHuge),
      head + repeated("0.5/", kHuge),
      head + repeated("2017、", kHuge),
      head + repeated("（摊薄", kHuge),
  };
  for (const std::string& item : items) {
    SCOPED_TRACE(gbkToUtf8(item.substr(0, 80)));
    ReportRecord record;
    testing::internal::CaptureStdout();
    const std::string message = decodeGEXX(record, item);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(isKnownResult(message));
  }
}

}  // namespace
