#include "text/gbk_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

std::string codeUnits(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += std::to_string(unit) + " ";
  return out;
}

// The characters that the console, the file names and the export files rely on, with their
// code page 936 bytes written out, so that the table does not depend on the compiler's own
// conversion of the literals.
TEST(GbkToUtf16, PinsCodePage936Characters) {
  struct Case {
    std::string name;
    std::string gbk;
    std::u16string want;
  };
  const Case cases[] = {
      {"ascii", "600000,a\r\n", u"600000,a\r\n"},
      {"year", "2017\xC4\xEA", u"2017\u5E74"},
      {"box-drawing separator", "\xA9\xA4\xA9\xA4", u"\u2500\u2500"},
      {"second byte 0x5C", "\xD5\x5C", u"\u8AA0"},
      {"euro sign", "\x80", u"\u20AC"},
      {"trail byte 0x80", "\x81\x80", u"\u4E90"},
      {"empty", "", u""},
      {"lead byte before a space", "\xC4 ", u"\uFFFD "},
      {"lead byte before 0x7F", "\xC4\x7F", u"\uFFFD\u007F"},
      {"byte 0xFF",
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"nul", "a\0b"s, u"a\0b"s},
      {"pairs taken from the left", "\xC4\xC4\xEA", u"\u54EA\uFFFD"},
      // private-use characters, as Windows' table gives them, on every platform
      {"user-defined area AA-AF", "\xAA\xBA", u"\uE019"},
      {"user-defined area F8-FE", "\xFE\xCE", u"\uE495"},
      {"user-defined area A1-A7 with trail 40-A0", "\xA1\x40\xA7\xA0", u"\uE4C6\uE765"},
      {"a gap in the symbol rows", "\xA2\xAB", u"\uE766"},
      {"the gap at the end of the last row", "\xFE\xA0", u"\uE864"},
      {"among other characters", "a\xC4\xEA\xAA\xA1\xC4\xEA", u"a\u5E74\uE000\u5E74"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codeUnits(gbkToUtf16(c.gbk, CutCharacter::kReplace)), codeUnits(c.want));
  }
}

TEST(GbkToUtf16, LeadByteAtTheEndIsDroppedOrReplacedAsAsked) {
  EXPECT_EQ(gbkToUtf16("\xC4\xEA\xC4", CutCharacter::kDrop), u"\u5E74");
  EXPECT_EQ(gbkToUtf16("\xC4\xEA\xC4", CutCharacter::kReplace), u"\u5E74\uFFFD");
  // Only a lead byte is half a character; any other stray last byte is a bad byte.
  EXPECT_EQ(gbkToUtf16("a\xFF", CutCharacter::kDrop), u"a\uFFFD");
}

// A text that ends in half a character is exactly one whose conversion the CutCharacter
// choice changes; random texts of the bytes that matter check the two agree.
TEST(EndsInCutCharacter, AgreesWithWhatTheConversionCallsHalfACharacter) {
  struct Case {
    std::string gbk;
    bool want;
  };
  const Case cases[] = {
      {"", false},         {"\xC4", true},         {"2017\xC4", true},     {"\xC4\xEA", false},
      {"\xC4\xC4", false}, {"\xC4\xC4\xC4", true}, {"\xC4 \xC4", true},    {"\x80", false},
      {"\xFF", false},     {"\xC4\x7F\xC4", true}, {"\xC4\xEA\xC4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(codeUnits(gbkToUtf16(c.gbk, CutCharacter::kReplace)));
    EXPECT_EQ(endsInCutCharacter(c.gbk), c.want);
  }
  const char bytes[] = {'a', '\x7F', '\x80', '\x81', '\xC4', '\xEA', '\xFE', '\xFF', '\x40'};
  uint32_t state = 1;
  for (int round = 0; round < 20000; ++round) {
    std::string gbk;
    for (int i = static_cast<int>(state % 7); i > 0; --i) {
      state = state * 1103515245u + 12345u;
      gbk += bytes[(state >> 16) % sizeof bytes];
    }
    state = state * 1103515245u + 12345u;
    const bool differs =
        gbkToUtf16(gbk, CutCharacter::kDrop) != gbkToUtf16(gbk, CutCharacter::kReplace);
    ASSERT_EQ(endsInCutCharacter(gbk), differs)
        << codeUnits(gbkToUtf16(gbk, CutCharacter::kReplace));
  }
}

TEST(GbkToUtf8, GivesTheUtf8OfTheSameCharacters) {
  EXPECT_EQ(gbkToUtf8("2017\xC4\xEA \xA9\xA4\x80", CutCharacter::kDrop),
            "2017\xE5\xB9\xB4 \xE2\x94\x80\xE2\x82\xAC");
  EXPECT_EQ(gbkToUtf8("\xC4", CutCharacter::kReplace), "\xEF\xBF\xBD");
  EXPECT_EQ(gbkToUtf8("\xC4", CutCharacter::kDrop), "");
}

TEST(Utf8ToGbk, TurnsBackWhatGbkHoldsAndMarksTheRest) {
  struct Case {
    std::string name;
    std::string utf8;
    std::string want;
  };
  const Case cases[] = {
      {"code", "600000", "600000"},
      {"year and separator", "2017\xE5\xB9\xB4\xE2\x94\x80", "2017\xC4\xEA\xA9\xA4"},
      {"second byte 0x5C", "\xE8\xAA\xA0", "\xD5\x5C"},
      {"euro sign", "\xE2\x82\xAC", "\x80"},
      {"emoji GBK lacks",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
      {"lone continuation byte",
       "a\x80"
       "b",
       "a?b"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"encoded surrogate", "\xED\xA0\x80", "???"},
      {"cut sequence at the end", "a\xE5\xB9", "a??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8ToGbk(c.utf8), c.want);
  }
}

TEST(Utf16ToGbk, GivesPrivateUseCharactersTheirPairs) {
  EXPECT_EQ(utf16ToGbk(u"\uE019\uE495\uE4C6\uE765\uE766\uE864"),
            "\xAA\xBA\xFE\xCE\xA1\x40\xA7\xA0\xA2\xAB\xFE\xA0");
  EXPECT_EQ(utf16ToGbk(u"a\uE000\u5E74"), "a\xAA\xA1\xC4\xEA");
  // Past the mapped ones GBK has none; Windows would write U+F8F5 as the lone byte 0xFF.
  EXPECT_EQ(utf16ToGbk(u"\uE865\uF8F5"), "??");
  EXPECT_EQ(utf8ToGbk("\xEE\x80\x99\xEE\x92\x95"), "\xAA\xBA\xFE\xCE");
  EXPECT_EQ(gbkToUtf8("\xAA\xBA\xFE\xCE", CutCharacter::kDrop), "\xEE\x80\x99\xEE\x92\x95");
}

TEST(Utf16ToGbk, MarksLoneSurrogatesAndCharactersGbkLacks) {
  EXPECT_EQ(utf16ToGbk(u"600000\u5E74"), "600000\xC4\xEA");
  EXPECT_EQ(utf16ToGbk(u"a\xD800"
                       "b"),
            "a?b");
  EXPECT_EQ(utf16ToGbk(u"\U0001F600\u5E74"), "?\xC4\xEA");
}

// Every lead and trail pair is a character, GBK's own or a private-use one, and comes back.
TEST(GbkConversion, RoundTripsEveryTwoByteCharacter) {
  std::string gbk;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string utf16 = gbkToUtf16(character, CutCharacter::kReplace);
      ASSERT_EQ(utf16.size(), 1u);
      ASSERT_NE(utf16[0], 0xFFFD) << lead << " " << trail;
      gbk += character;
    }
  }
  EXPECT_EQ(gbk.size(), 2u * 126 * 190);
  EXPECT_EQ(utf8ToGbk(gbkToUtf8(gbk, CutCharacter::kDrop)), gbk);
  EXPECT_EQ(utf16ToGbk(gbkToUtf16(gbk, CutCharacter::kDrop)), gbk);
}

}  // namespace

namespace {

// The head holds as many characters as asked for, as the conversion reads them, and is a
// start of the text.
TEST(GbkHead, TakesWholeCharacters) {
  const std::string texts[] = {"", "2017年度", "\xC4\xEA\xC4", "\xC4 x", "\x80\xFF\xC4\xEA" "ab",
                               std::string(300, 'a'), "\xA1\xA1\xA1\xA1\xA1"};
  for (const std::string& text : texts) {
    for (size_t count : {0, 1, 2, 3, 5, 200}) {
      SCOPED_TRACE(std::to_string(count) + " of " + std::to_string(text.size()) + " bytes");
      const std::string_view head = gbkHead(text, count);
      EXPECT_TRUE(std::string_view(text).starts_with(head));
      const size_t all = gbkToUtf16(text, CutCharacter::kReplace).size();
      EXPECT_EQ(gbkToUtf16(head, CutCharacter::kReplace).size(), std::min(count, all));
    }
  }
  EXPECT_EQ(gbkHead("2017年度", 5), "2017年");
}

}  // namespace
