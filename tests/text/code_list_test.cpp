#include "text/code_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The UTF-16 bytes of text, without a byte-order mark.
std::string utf16Units(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// The UTF-16 bytes of text after their byte-order mark, as Notepad saves them.
std::string utf16(std::u16string_view text, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + utf16Units(text, bigEndian);
}

std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

TEST(ReadCodeList, GivesTheSameCodesWhateverTheEditorSavedTheListAs) {
  const std::u16string list = u" 600000 \r\n\r\n000002\r\n300001";
  const Lines codes = {"600000", "000002", "300001"};
  struct Case {
    std::string name;
    std::string bytes;
    Lines want;
  };
  const Case cases[] = {
      {"plain", " 600000 \n\n000002\n300001", codes},
      {"crlf", " 600000 \r\n\r\n000002\r\n300001\r\n", codes},
      {"utf-8 with its mark", kUtf8Mark + " 600000 \r\n\r\n000002\r\n300001", codes},
      {"utf-16 le with its mark", utf16(list, false), codes},
      {"utf-16 be with its mark", utf16(list, true), codes},
      {"chinese in utf-8 comes out as gbk", kUtf8Mark + utf8(u8"600000甲\n"), {"600000甲"}},
      {"chinese in utf-16 comes out as gbk", utf16(u"600000甲\r\n", false), {"600000甲"}},
      {"a character gbk lacks reads as ?", utf16(u"6000\U0001F600\n", true), {"6000?"}},
      {"odd byte count in utf-16: the last byte reads as ?",
       utf16(u"600000\r\n000002", false) + "7",
       {"600000", "000002?"}},
      {"a byte after the last line end of utf-16",
       utf16(u"600000\r\n", false) + "\n",
       {"600000", "?"}},
      {"utf-8 mark only", kUtf8Mark, {}},
      {"utf-16 le mark only", "\xFF\xFE", {}},
      {"utf-16 be mark only", "\xFE\xFF", {}},
      {"utf-16 without a mark is bytes",
       utf16Units(u"60\n", false),
       {{'6', 0, '0', 0}, std::string(1, '\0')}},
      {"a mark not at the start is bytes",
       "600000\n" + kUtf8Mark + "000002\n",
       {"600000", kUtf8Mark + "000002"}},
      {"gbk stays as it is", "\xC4\xEA 600000\n\xFF\n", {"\xC4\xEA 600000", "\xFF"}},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("codes.txt");
    writeBytes(path, c.bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(readCodeList(path), c.want);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

// Any bytes after a UTF-16 mark convert without a fault, and every ASCII code unit, the only
// kind a stock code holds, comes out as its byte in its place among the others.
TEST(CodeListAsGbk, KeepsTheAsciiOfAnyUtf16Text) {
  const char16_t units[] = {u'6',   u'0',   u'\r',  u'\n',  u' ',   u'?',   0x7F, 0x80,
                            0x4E00, 0xD83D, 0xDE00, 0xDC00, 0xFFFD, 0xFFFF, 0};
  uint32_t state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::u16string text;
    for (uint32_t i = next() % 12; i > 0; --i) text += units[next() % std::size(units)];
    const bool bigEndian = next() % 2 == 0;
    const std::string gbk = codeListAsGbk(utf16(text, bigEndian));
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

TEST(ReadCodeList, AMissingListIsReportedAsAnyTextFileIs) {
  TemporaryFolder folder;
  const std::string path = folder.file("missing.txt");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(readCodeList(path).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "未能打开拟读入的文本文件: " + path + "\n请按任意键继续. . .\n");
}

}  // namespace
