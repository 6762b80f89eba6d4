/*
 * Tests the reading of a stock code list, from the file's encoding down to the single code.
 * readCodeList gets real files in a TemporaryFolder, written byte for byte, because marks, line
 * ends and encodings are what is being tested; plainStockCode gets single lines directly. The
 * expected texts are GBK, whichever encoding the file was in. Standard output is captured where
 * messages matter.
 */
#include "text/code_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/saved_bytes.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kUtf8Mark = "\xEF\xBB\xBF";

TEST(ReadCodeList, GivesTheSameCodesWhateverTheEditorSavedTheListAs) {
  // Blanks around the first code, an empty line and a last line without a line end: the three
  // codes expected show that blanks are trimmed, empty lines skipped and the unended line kept.
  const std::u16string list = u" 600000 \r\n\r\n000002\r\n300001";
  const Lines codes = {"600000", "000002", "300001"};
  struct Case {
    std::string name;
    std::string bytes;
    Lines want;
  };
  // Some results follow from the bytes. UTF-16 without a mark is 36 00 30 00 0A 00, so the line
  // feed byte ends a first line of four bytes and leaves a NUL as the second. A later UTF-8 mark
  // becomes ? only where the whole text is valid UTF-8; C4 EA is not, so that text is GBK and
  // keeps the mark's bytes.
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
      {"a mark not at the start is a character gbk lacks",
       "600000\n" + kUtf8Mark + "000002\n",
       {"600000", "?000002"}},
      {"a mark not at the start of gbk is bytes",
       "\xC4\xEA\n" + kUtf8Mark + "000002\n",
       {"\xC4\xEA", kUtf8Mark + "000002"}},
      {"utf-8 without a mark comes out as gbk", utf8(u8"600000甲\r\n"), {"600000甲"}},
      {"gbk stays as it is", "\xC4\xEA 600000\n\xFF\n", {"\xC4\xEA 600000", "\xFF"}},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("codes.txt");
    // The same file serves each case: writeBytes truncates it, so nothing of a longer earlier list
    // remains.
    writeBytes(path, c.bytes);
    // A list that cannot be opened also gives no codes, but prints a message; the check for
    // silence tells it from the cases that hold only a mark.
    testing::internal::CaptureStdout();
    EXPECT_EQ(readCodeList(path), c.want);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

// Lines as users paste them from a quote program, a spreadsheet or a web page.
TEST(PlainStockCode, ReadsACodeAsUsersPasteIt) {
  struct Case {
    std::string line;  // GBK, trimmed of spaces as the list's lines are
    std::string want;  // empty: not a code
  };
  // The rows fix the limits: five or six digits pass, four or seven do not. A market prefix or
  // suffix may touch the digits or be joined by a dot, but "SH 600000" is refused. A name must
  // follow a separator, so "600000浦发银行" is refused too.
  const Case cases[] = {
      {"600000", "600000"},
      {"00700", "00700"},
      {"600000 浦发银行", "600000"},
      {"600000\t浦发银行", "600000"},
      {"600000,浦发银行,10.5", "600000"},
      {"600000,", "600000"},
      {"600000，浦发银行", "600000"},
      {"600000、浦发银行", "600000"},
      {"600000\t", "600000"},
      {"SH600000", "600000"},
      {"sh600000", "600000"},
      {"Sz.000002", "000002"},
      {"BJ830799", "830799"},
      {"600000.SH", "600000"},
      {"000002sz", "000002"},
      {"000002.SZ 万科A", "000002"},
      {"６０００００", "600000"},
      {"ＳＨ６０００００", "600000"},
      {"６０００００．ＳＨ　浦发银行", "600000"},
      {"６０００００，", "600000"},
      // not a code
      {"浦发银行 600000", ""},
      {"600000浦发银行", ""},
      {"SH 600000", ""},
      {"HK00700", ""},
      {"SH.SH600000", ""},
      {"6000", ""},
      {"6000000", ""},
      {"60000a", ""},
      {"../600000", ""},
      {"SH", ""},
      {",600000", ""},
      {"\xA3", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.line));
    const std::optional<std::string> code = plainStockCode(c.line);
    // No code comes back as nullopt, which turns into the table's empty string here.
    EXPECT_EQ(code.value_or(""), c.want);
  }
}

// A plain code keeps its bytes; a line that is no code is used as it is written and named with
// its line number in the file, empty lines counted.
TEST(ReadCodeList, NamesTheLinesThatAreNoCodeAndUsesThemAsWritten) {
  TemporaryFolder folder;
  const std::string path = folder.file("codes.txt");
  writeBytes(path, "600000\r\n\r\n  SH600001 \r\n600002 浦发银行\r\n浦发银行\r\n 6000 \r\n000002");
  std::vector<UnlikeCodeLine> unlike;
  EXPECT_EQ(readCodeList(path, "", KeyWait::kWait, &unlike),
            (Lines{"600000", "600001", "600002", "浦发银行", "6000", "000002"}));
  // This has to be an ASSERT: with fewer entries the test must stop before it indexes them.
  ASSERT_EQ(unlike.size(), 2u);
  EXPECT_EQ(unlike[0].lineNumber, 5);
  EXPECT_EQ(unlike[0].text, "浦发银行");
  EXPECT_EQ(unlike[1].lineNumber, 6);
  EXPECT_EQ(unlike[1].text, "6000");
}

TEST(ReadCodeList, AMissingListIsReportedAsAnyTextFileIsWithTheAdviceBeforeThePause) {
  TemporaryFolder folder;
  const std::string path = folder.file("missing.txt");
  testing::internal::CaptureStdout();
  // The message ends in a pause for a key; test_main.cpp has standard input reopened on /dev/null
  // so that the tests do not wait there.
  EXPECT_TRUE(readCodeList(path).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "未能打开拟读入的文本文件: " + path + "\n请按任意键继续. . .\n");
  // Fetching the captured text ended the first capture, so the second call needs its own.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(readCodeList(path, "advice").empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "未能打开拟读入的文本文件: " + path + "\nadvice\n请按任意键继续. . .\n");
}

}  // namespace
