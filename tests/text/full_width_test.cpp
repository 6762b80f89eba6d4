#include "text/full_width.h"

#include <gtest/gtest.h>

#include <string>

#include "support/saved_bytes.h"
#include "text/gbk_conversion.h"

namespace {

// The UTF-8 of one character of the basic plane.
std::string utf8Of(char16_t c) { return utf16ToUtf8(std::u16string(1, c)); }

// Every full-width form and the ideographic space, in UTF-8 and in GBK as the code page's own
// tables give them, reads as its ASCII character, alone and among other characters.
TEST(AsciiFromFullWidth, EveryFullWidthFormReadsAsItsAsciiCharacterInUtf8AndInGbk) {
  for (char16_t c = 0xFF01; c <= 0xFF5E + 1; ++c) {
    const char16_t wide = c == 0xFF5E + 1 ? 0x3000 : c;
    const char ascii = wide == 0x3000 ? ' ' : static_cast<char>(wide - 0xFF01 + '!');
    const std::string utf8 = utf8Of(wide);
    const std::string gbk = utf8ToGbk(utf8);
    SCOPED_TRACE(utf8);
    ASSERT_EQ(gbkToUtf8(gbk, CutCharacter::kReplace), utf8);  // GBK has every one of them
    EXPECT_EQ(asciiFromFullWidth(utf8), std::string(1, ascii));
    const std::string asciiAndX = std::string(1, ascii) + "x";
    EXPECT_EQ(asciiFromFullWidth("\xE5\xB9\xB4" + utf8 + "x"), "\xE5\xB9\xB4" + asciiAndX);
    EXPECT_EQ(asciiFromFullWidthGbk(gbk), std::string(1, ascii));
    EXPECT_EQ(asciiFromFullWidth(gbk), std::string(1, ascii));
    EXPECT_EQ(asciiFromFullWidthGbk("\xC4\xEA" + gbk + "x"), "\xC4\xEA" + asciiAndX);
  }
}

TEST(AsciiFromFullWidth, LeavesEveryOtherCharacterAsItIs) {
  struct Case {
    std::string name;
    std::string gbk;
  };
  const Case cases[] = {
      {"the yen sign and the overline of GBK's full-width row", "\xA3\xA4\xA3\xFE"},
      {"the ideographic comma and full stop", "\xA1\xA2\xA1\xA3"},
      {"a pair of the full-width row read from its second byte", "\xC4\xA3\xB6"},
      {"a lead byte alone at the end", "60\xA3"},
      {"a lead byte before an ASCII byte", "\xA3" "6"},
      {"chinese", "\xC4\xEA\xB1\xA8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asciiFromFullWidthGbk(c.gbk), c.gbk);
  }
  // In UTF-8 the neighbours of the full-width row, and a text that is not UTF-8 is GBK.
  EXPECT_EQ(asciiFromFullWidth(utf8(u8"\uFF00\uFF5F\uFFE5\u3001")), utf8(u8"\uFF00\uFF5F\uFFE5\u3001"));
  EXPECT_EQ(asciiFromFullWidth("\xEF\xBC\x9A\xC4"), "\xEF\xBC\x9A\xC4");
}

TEST(TrimWideBlanks, TrimsSpacesTabsAndIdeographicSpacesAtBothEnds) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {" \t600000\t ", "600000"},
      {utf8(u8"\u3000600000\u3000 "), "600000"},
      {"\xA1\xA1" "600000\xA1\xA1", "600000"},
      {utf8(u8"60\u30000"), utf8(u8"60\u30000")},
      // GBK read from its start: the last two bytes are a character of their own.
      {"\xC4\xA1\xA1", "\xC4\xA1\xA1"},
      {"\xC4\xEA\xA1\xA1", "\xC4\xEA"},
      {utf8(u8"\u3000 \t"), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimWideBlanks(c.text), c.want);
  }
}

TEST(FindWideOrNarrow, FindsTheFirstCharacterThatStandsForTheAsciiOne) {
  struct Case {
    std::string text;
    size_t at;  // npos: none
    size_t size;
  };
  const Case cases[] = {
      {"NAME=value", 4, 1},
      {utf8(u8"NAME\uFF1Dvalue=x"), 4, 3},
      {"NAME\xA3\xBDvalue", 4, 2},
      {"\xC4\xEA=", 2, 1},
      {"\xC4\xA3\xBD", std::string::npos, 0},  // 0xA3 is a trail byte there
      {"NAME value", std::string::npos, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<FoundCharacter> found = findWideOrNarrow(c.text, '=');
    ASSERT_EQ(found.has_value(), c.at != std::string::npos);
    if (!found) continue;
    EXPECT_EQ(found->at, c.at);
    EXPECT_EQ(found->size, c.size);
  }
}

}  // namespace
