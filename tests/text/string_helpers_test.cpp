/*
 * Pins the small byte-string helpers: number reading, searching, shortening, trimming and
 * replacing. Most tests walk a table of texts, many with GBK characters whose bytes look like
 * ASCII or line up across two characters. The search and the repeated replacement are also
 * compared with simple reference versions over pseudo-random texts. The seeds are fixed, so a
 * failure comes back on the next run.
 */
#include "text/string_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// The other expectations count bytes, two to a Chinese character. Were literals stored as UTF-8,
// one such character would take three bytes and those counts would be off.
TEST(GbkLiterals, ChineseLiteralsAreStoredAsGbkBytes) {
  EXPECT_EQ(std::string("年"), "\xC4\xEA");
  EXPECT_EQ(std::string("────"), "\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4");
}

TEST(ToInt, ReadsTheLeadingNumberLikeAtoi) {
  struct Case {
    std::string text;
    int32_t want;
  };
  // Values out of range stop at the nearest limit: 2147483648 is one too many and gives INT32_MAX,
  // whereas -2147483648 just fits. A sign must touch its digits, so "- 9" gives 0.
  const Case cases[] = {
      {"", 0},           {"abc", 0},         {"  42ab", 42},
      {"2017年", 2017},  {"-17", -17},       {"+5", 5},
      {"\t\n 9", 9},     {"- 9", 0},         {"0017", 17},
      {"99999999999", INT32_MAX},            {"-99999999999", INT32_MIN},
      {"2147483648", INT32_MAX},             {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toInt(c.text), c.want);
  }
}

TEST(ContainsAnyChar, TestsSingleBytesAnywhereIncludingGbkTrailBytes) {
  struct Case {
    std::string text;
    std::string set;
    bool want;
  };
  // The search knows nothing of characters, so a trail byte 0x78 counts as "x". The last case
  // needs the s suffix, because a plain literal would end at the NUL and leave the set empty.
  const Case cases[] = {
      {"1.25%", "Xx%", true},
      {"0.77元", "Xx%", false},
      {"", "Xx%", false},
      {"abc", "", false},
      // 0x81 0x78 and 0x81 0x58 are GBK characters whose second byte reads as x and X.
      {"0.5\x81\x78", "Xx%", true},
      {"0.5\x81\x58", "Xx%", true},
      {"a\x81\x5C" "b", "\\", true},
      {"\0\x80"s, "\0"s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(containsAnyChar(c.text, c.set), c.want);
  }
}

TEST(ContainsAnyHanzi, SearchesTwoBytePiecesAtAnyByteOffset) {
  struct Case {
    std::string text;
    std::string set;
    bool want;
  };
  // The set is read in steps of two bytes, but the text is searched at every offset, so CD F8 is
  // found inside B0 CD F8 B0 although no character there is 网.
  const Case cases[] = {
      {"甲乙证券报", "网报", true},
      {"新浪网", "网报", true},
      {"甲乙证券", "网报", false},
      {"", "网报", false},
      {"abc", "", false},
      // 网 (CD F8) formed by the second byte of one character and the first of the next.
      {"\xB0\xCD\xF8\xB0", "网", true},
      {"a%", "%", true},  // an odd last byte is searched alone
      {"2.23亿", "亿万倍价", true},
      {"25倍", "亿万倍价", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(containsAnyHanzi(c.text, c.set), c.want);
  }
}

TEST(AbbreviateText, KeepsHeadAndTailOfLongTexts) {
  std::string text;
  for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('A' + i % 26));
  const std::string ellipsis = " ...... ";
  // Under mode 1, 69 bytes pass unchanged, while 70 become 46 + 8 + 20 = 74, longer than before.
  // The tail is counted from the end, so it starts at 70 - 20 = 50.
  EXPECT_EQ(abbreviateText(text.substr(0, 69), 1), text.substr(0, 69));
  EXPECT_EQ(abbreviateText(text.substr(0, 70), 1),
            text.substr(0, 46) + ellipsis + text.substr(50, 20));
  // Mode 2 keeps up to 106 bytes of head and the last 26. At 70 bytes the head is already the
  // whole text, so the tail from 44 on appears twice.
  EXPECT_EQ(abbreviateText(text.substr(0, 70), 2),
            text.substr(0, 70) + ellipsis + text.substr(44, 26));
  EXPECT_EQ(abbreviateText(text, 2), text.substr(0, 106) + ellipsis + text.substr(174));
  EXPECT_EQ(abbreviateText(text, 1).size(), 74u);
  EXPECT_EQ(abbreviateText(text, 3), text);
  EXPECT_EQ(abbreviateText("", 2), "");
}

TEST(RemoveSpaces, RemovesOnlyTheSpaceByte) {
  EXPECT_EQ(removeSpaces("   "), "");
  EXPECT_EQ(removeSpaces(" 2017 - 10 - 30 "), "2017-10-30");
  // A1 A1 is the full-width space of GBK; it stays, as do tabs and line ends.
  EXPECT_EQ(removeSpaces("a\tb\r\nc\xA1\xA1" "d"), "a\tb\r\nc\xA1\xA1" "d");
}

TEST(TrimSpaces, TrimsSpaceBytesAtBothEndsInPlace) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"  600000  ", "600000"}, {"600 000", "600 000"}, {"    ", ""},
      {"", ""},                 {"\t600000 ", "\t600000"}, {"x\r", "x\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The returned reference must be the argument itself, so calls can be chained without a copy.
    EXPECT_EQ(&trimSpaces(text), &text);
    EXPECT_EQ(text, c.want);
  }
}

// Against the standard library's search, over texts of a few bytes in every order (so that
// pieces occur often, overlap and sit at both ends) and of every length around the 16 places
// tested at once, from every position.
TEST(FindText, FindsWhatTheStandardSearchFinds) {
  std::mt19937 random(20171030);
  const std::string bytes = "ab\xC4\xEA";
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 80); n > 0; --n) text += bytes[random() % 4];
    std::string piece;
    for (int n = static_cast<int>(random() % 5); n > 0; --n) piece += bytes[random() % 4];
    // Random pieces have at most 4 bytes. Every fourth round cuts one of up to 19 bytes out of the
    // text, so that long pieces with a sure hit, some over 16 bytes, are tried too.
    if (round % 4 == 0 && !text.empty()) {
      const size_t at = random() % text.size();
      piece = text.substr(at, random() % 20);
    }
    // Going one past the size covers a start beyond the end, where even an empty piece is not
    // found; at the size itself an empty piece still is.
    for (size_t from = 0; from <= text.size() + 1; ++from) {
      ASSERT_EQ(findText(text, piece, from), std::string_view(text).find(piece, from))
          << testing::PrintToString(text) << " " << testing::PrintToString(piece) << " " << from;
    }
  }
  // 预计 and 2017 take four bytes each, so the piece starts at byte 8.
  EXPECT_EQ(findText("预计2017年EPS为0.5元", "年EPS"), 8u);
}

TEST(TrimBlanks, TrimsSpacesAndTabsAtBothEnds) {
  struct Case {
    std::string text;
    std::string want;
  };
  // Unlike trimSpaces, this takes tabs as well, but a CR and the full-width space still stay.
  const Case cases[] = {
      {" \t quotes.example\t ", "quotes.example"}, {"c:/a b/c", "c:/a b/c"}, {" \t\t ", ""},
      {"", ""}, {"x\r", "x\r"}, {"\xA1\xA1x\xA1\xA1", "\xA1\xA1x\xA1\xA1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimBlanks(c.text), c.want);
  }
}

TEST(ReplaceAll, ReplacesUntilNoOccurrenceIsLeft) {
  struct Case {
    std::string text;
    std::string find;
    std::string replacement;
    std::string want;
  };
  // A replacement may join with its surroundings into a new occurrence, which is replaced too: 万元元
  // becomes 万元, then 万. When the replacement itself holds the searched text this would never end,
  // so each occurrence is then replaced once.
  const Case cases[] = {
      {"a<br><br>b", "<br>", "\n", "a\n\nb"},
      {"", "<br>", "\n", ""},
      {"a&nbsp;b", "&nbsp;", "", "ab"},
      {"万元元", "万元", "万", "万"},             // an occurrence formed by a replacement
      {"&nb&nbsp;sp;", "&nbsp;", "", ""},
      {"<BR><br/>", "<br>", "\n", "<BR><br/>"},
      {"abc", "", "x", "abc"},                  // empty find: unchanged
      {"aXa", "a", "aa", "aaXaa"},              // replacement holding find: once each
      {"eps,eps", "eps", "EPS", "EPS,EPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.find);
    std::string text = c.text;
    EXPECT_EQ(&replaceAll(text, c.find, c.replacement), &text);
    EXPECT_EQ(text, c.want);
  }
}

// The plain reading: search from the start again after every replacement.
std::string replaceAllByRescanning(std::string text, const std::string& find,
                                   const std::string& replacement) {
  // This ends only if the replacements run out, so the pairs given to it must not feed themselves,
  // and the searched text must not be empty.
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find)) {
    text.replace(at, find.size(), replacement);
  }
  return text;
}

TEST(ReplaceAll, AgreesWithRescanningFromTheStart) {
  struct Pair {
    std::string find;
    std::string replacement;
  };
  // Each pair shortens the text, except "b" to "a", which leaves one b fewer, so rescanning comes
  // to an end. With "ab" to "b", "aab" becomes "ab" and then "b".
  const Pair pairs[] = {{"ab", "b"}, {"aa", "a"}, {"ab", ""},   {"aba", "b"},
                        {"ba", "a"}, {"abb", "ba"}, {"aab", "ba"}, {"b", "a"}};
  std::mt19937 random(12345);
  for (const Pair& pair : pairs) {
    for (int round = 0; round < 300; ++round) {
      std::string text;
      const int length = static_cast<int>(random() % 24);
      for (int i = 0; i < length; ++i) text.push_back(random() % 2 ? 'a' : 'b');
      SCOPED_TRACE(text + " / " + pair.find + " -> " + pair.replacement);
      std::string replaced = text;
      replaceAll(replaced, pair.find, pair.replacement);
      EXPECT_EQ(replaced, replaceAllByRescanning(text, pair.find, pair.replacement));
    }
  }
}

}  // namespace
