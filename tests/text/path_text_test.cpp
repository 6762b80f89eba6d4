/*
 * Pins how paths are turned from GBK and UTF-16 into the form the program keeps, shown again as
 * GBK, and taken apart and joined. The kept form differs by platform, so one flag, set at compile
 * time, picks the expected value wherever the two disagree. Conversions are checked in both
 * directions where they must lose nothing, and against "?" where GBK has no character.
 */
#include "text/path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/saved_bytes.h"

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// GBK text put into a path shows as the same text: a stock code, a Chinese folder with a
// character whose second byte is 0x5C, a private-use character.
TEST(PathFromGbk, IsUtf8OnWindowsAndTheBytesOnLinuxAndDisplaysAsTheGbk) {
  struct Case {
    std::string name;
    std::string gbk;
    std::u8string onWindows;
  };
  // The second byte 0x5C of the first Chinese character must not be read as a backslash, or the
  // folder's name would be split.
  const Case cases[] = {
      {"a code", "600000", u8"600000"},
      {"chinese with 0x5C as a second byte", "c:/\xD5\x5C\xD0\xC5/stk", u8"c:/\u8AA0\u4FE1/stk"},
      {"a user-defined character", "\xAA\xA1", u8"\uE000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pathFromGbk(c.gbk);
    EXPECT_EQ(path, kWindows ? utf8(c.onWindows) : c.gbk);
    EXPECT_EQ(displayPath(path), c.gbk);
  }
}

// Characters GBK lacks show as one "?" each, on both platforms alike.
TEST(DisplayPath, ShowsWhatGbkLacksAsQuestionMarks) {
  struct Case {
    std::string name;
    std::u8string path;
    std::string want;
  };
  const Case cases[] = {
      {"a latin letter", u8"C:\\Bj\u00F6rn\\ab.txt", "C:\\Bj?rn\\ab.txt"},
      {"a korean name", u8"/home/\uAE40\uBBFC\uC900/stk", "/home/\?\?\?/stk"},
      {"an emoji", u8"d:/\U0001F600/stk600000.txt", "d:/?/stk600000.txt"},
      {"chinese and pinyin GBK has", u8"/\u80A1\u7968/l\u00FC", "/\xB9\xC9\xC6\xB1/l\xA8\xB9"},
      {"slashes at the ends", u8"/Bj\u00F6rn/", "/Bj?rn/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(displayPath(utf8(c.path)), c.want);
  }
}

// The program's folder in UTF-8 with the pages of a settings file saved in GBK: each name as
// it was written.
TEST(DisplayPath, OnLinuxReadsEachNameOnItsOwn) {
  if (kWindows) GTEST_SKIP() << "a Windows path is UTF-8 throughout";
  // D2 B3 alone would pass as UTF-8, but C3 E6 does not, so that name as a whole stays as GBK
  // bytes while the name before it is converted.
  EXPECT_EQ(displayPath(utf8(u8"/opt/Bj\u00F6rn/") + "\xD2\xB3\xC3\xE6/stk"),
            "/opt/Bj?rn/\xD2\xB3\xC3\xE6/stk");
  EXPECT_EQ(displayPath("/\xFF/" + utf8(u8"\u00F6")), "/\xFF/?");
}

TEST(PathFromUtf16, KeepsEveryCharacterAndComesBackWhole) {
  // Lone surrogates are included because a Windows file name may hold them, and a strict converter
  // would replace them.
  const std::u16string names[] = {u"C:\\Bj\u00F6rn\\\uAE40\U0001F600", u"lone \xD800 and \xDFFF",
                                  u"\xDBFF", u""};
  for (const std::u16string& name : names) {
    EXPECT_EQ(pathToUtf16(pathFromUtf16(name)), name);
  }
  EXPECT_EQ(pathFromUtf16(u"Bj\u00F6rn"), utf8(u8"Bj\u00F6rn"));
  EXPECT_EQ(displayPath(pathFromUtf16(u"a\xD800z")), kWindows ? "a?z" : "a\xED\xA0\x80z");
}

TEST(PathParts, RelativePathsFoldersAndJoins) {
  struct Case {
    std::string path;
    bool relativeOnLinux;
    bool relativeOnWindows;
  };
  // On Linux a backslash or a drive letter is an ordinary part of a name, so those paths are
  // relative there. An empty path is relative on neither platform.
  const Case cases[] = {
      {"ab.txt", true, true},     {"sub/ab.txt", true, true},
      {"./ab.txt", true, true},   {"/tmp/ab.txt", false, false},
      {"\\stk", true, false},     {"\\\\server\\share\\ab.txt", true, false},
      {"c:/ab.txt", true, false}, {"C:\\ab.txt", true, false},
      {"c:ab.txt", true, false},  {"\xD2\xB3\xC3\xE6/stk", true, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isRelativePath(c.path), kWindows ? c.relativeOnWindows : c.relativeOnLinux);
  }

  // The folder keeps its closing separator, so a file name can be appended directly; a path
  // without a separator gives an empty folder.
  EXPECT_EQ(folderOfPath("/opt/epsharvest/epsharvest"), "/opt/epsharvest/");
  EXPECT_EQ(folderOfPath("/epsharvest"), "/");
  EXPECT_EQ(folderOfPath("epsharvest.ini"), "");
  EXPECT_EQ(folderOfPath("C:\\Tools\\epsharvest.exe"), kWindows ? "C:\\Tools\\" : "");
  EXPECT_EQ(folderOfPath("C:\\Tools/x\\epsharvest.exe"), kWindows ? "C:\\Tools/x\\" : "C:\\Tools/");

  // An empty folder gets no separator, since "/ab.txt" would point to the root.
  EXPECT_EQ(joinPath("", "ab.txt"), "ab.txt");
  EXPECT_EQ(joinPath("/opt/e/", "ab.txt"), "/opt/e/ab.txt");
  EXPECT_EQ(joinPath("/opt/e", "ab.txt"), kWindows ? "/opt/e\\ab.txt" : "/opt/e/ab.txt");
  if (kWindows) {
    EXPECT_EQ(joinPath("C:\\Tools\\", "ab.txt"), "C:\\Tools\\ab.txt");
  }
}

}  // namespace
