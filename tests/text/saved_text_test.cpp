#include "text/saved_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "support/saved_bytes.h"
#include "text/path_text.h"

namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Any bytes after a UTF-16 mark convert without a fault, and every ASCII code unit, the only
// kind a stock code holds, comes out as its byte in its place among the others.
TEST(SavedTextAsGbk, KeepsTheAsciiOfAnyUtf16Text) {
  const char16_t units[] = {u'6',   u'0',   u'\r',  u'\n',  u' ',   u'?',   0x7F, 0x80,
                            0x4E00, 0xD83D, 0xDE00, 0xDC00, 0xFFFD, 0xFFFF, 0};
  uint32_t state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::u16string text;
    for (uint32_t i = next() % 12; i > 0; --i) text += units[next() % std::size(units)];
    const bool bigEndian = next() % 2 == 0;
    const std::string gbk = savedTextAsGbk(utf16(text, bigEndian));
    std::string asciiIn;
    std::string asciiOut;
    for (const char16_t unit : text) {
      if (unit < 0x80 && unit != u'?') asciiIn += static_cast<char>(unit);
    }
    for (const char byte : gbk) {
      if (static_cast<unsigned char>(byte) < 0x80 && byte != '?') asciiOut += byte;
    }
    ASSERT_EQ(asciiOut, asciiIn) << "round " << round;
  }
}

// A settings file names folders in whatever characters the user's are: none may be lost.
TEST(SavedTextAsPath, KeepsEveryCharacterOfUtf8AndUtf16) {
  const std::u16string names = u"C:\\Bj\u00F6rn\\\uAE40\uBBFC\uC900\\\U0001F600\\\u80A1\u7968";
  const std::string namesInUtf8 =
      utf8(u8"C:\\Bj\u00F6rn\\\uAE40\uBBFC\uC900\\\U0001F600\\\u80A1\u7968");
  struct Case {
    std::string name;
    std::string bytes;
    std::string want;
  };
  const Case cases[] = {
      {"utf-8 with its mark", kUtf8Mark + namesInUtf8, namesInUtf8},
      {"utf-8 without a mark", namesInUtf8, namesInUtf8},
      {"utf-16 le", utf16(names, false), namesInUtf8},
      {"utf-16 be", utf16(names, true), namesInUtf8},
      {"a lone surrogate keeps its three-byte form", utf16(u"a\xD800z", false), "a\xED\xA0\x80z"},
      {"an odd last byte of utf-16", utf16(u"ab", false) + "c", utf8(u8"ab\uFFFD")},
      {"ascii", "EPSHARVEST_HOST=quotes.example", "EPSHARVEST_HOST=quotes.example"},
      // GBK that is not well-formed UTF-8: as pathFromGbk gives it (path_text_test pins that)
      {"gbk", "c:/\xB9\xC9\xC6\xB1", pathFromGbk("c:/\xB9\xC9\xC6\xB1")},
      {"bytes that are neither", "a\xFF\x80", pathFromGbk("a\xFF\x80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(savedTextAsPath(c.bytes), c.want);
  }
}

}  // namespace
