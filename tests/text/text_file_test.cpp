/*
 * Pins reading a text file into lines, joining lines into items, translating line ends, and
 * replacing a file so that a failure leaves the earlier one untouched. The file tests work in
 * temporary folders and compare raw bytes, so that NULs and CRs count. The replacing tests also
 * count the folder's entries after a failure, since a leftover working file would show up there.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

TEST(ReadTextLines, GivesTrimmedNonEmptyLines) {
  struct Case {
    std::string name;
    std::string bytes;
    Lines want;
  };
  // One CR goes with its LF, then spaces are trimmed, then empty lines are dropped. So "a\r\r\n"
  // keeps one CR, and a line of spaces vanishes, while a tab counts as content.
  const Case cases[] = {
      {"crlf", "600000\r\n000002\r\n", {"600000", "000002"}},
      {"spaces around codes", "  600000  \n\n   \n300001 \n", {"600000", "300001"}},
      {"only empty and space lines", "\n  \n\r\n   ", {}},
      {"empty file", "", {}},
      {"last line without line feed", "a\nb", {"a", "b"}},
      {"tab kept", "600000\t\n", {"600000\t"}},
      {"cr cr lf keeps one cr", "a\r\r\nb", {"a\r", "b"}},
      {"lone cr stays inside the line", "a\rb\n", {"a\rb"}},
      {"nul and high bytes", "\0x\xFF\n\xC4"s, {"\0x\xFF"s, "\xC4"}},
      {"space inside kept", " 600 000 \n", {"600 000"}},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("lines.txt");
    writeBytes(path, c.bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(readTextLines(path), c.want);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST(ReadTextLines, MissingFileReportsPausesAndGivesNothing) {
  TemporaryFolder folder;
  // Reading this process's memory from offset 0 opens fine and then fails with EIO.
  const std::string failsOnRead = "/proc/self/mem";
  // A missing file, a folder and a file that fails while being read must all end in the same
  // message and an empty list.
  for (const std::string& path : {folder.file("missing.txt"), folder.path(), failsOnRead}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(readTextLines(path).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "未能打开拟读入的文本文件: " + path + "\n请按任意键继续. . .\n");
  }
}

TEST(SplitItems, CutsAfterLinesWhoseLastSeparatorIsPastTheFirstByte) {
  const std::string sep = "────";
  struct Case {
    std::string name;
    Lines lines;
    std::string separator;
    Lines want;
  };
  // Lines are joined without a break, and those after the last cut are dropped. A line that is
  // just the separator has it at byte 0 and does not cut, but two in a row put the last one at
  // byte 8 and do. An empty separator is last found at a line's end, which is byte 1 in "a", so it
  // cuts there.
  const Case cases[] = {
      {"second of four lines ends an item", {"a", "b" + sep, "c", "d"}, sep, {"ab" + sep}},
      {"a line that is only the separator does not cut",
       {"a", sep, "b" + sep},
       sep,
       {"a" + sep + "b" + sep}},
      {"the separator twice cuts", {sep + sep, "x"}, sep, {sep + sep}},
      {"separator at the start then later", {sep + "a" + sep, "b"}, sep, {sep + "a" + sep}},
      {"no separator gives no item", {"a", "b", "c"}, sep, {}},
      {"empty list", {}, sep, {}},
      {"every line cut by an empty separator", {"a", "b"}, "", {"a", "b"}},
      {"text after the separator stays in its item",
       {"x" + sep + "tail", "y"},
       sep,
       {"x" + sep + "tail"}},
      {"two items", {"1", "2" + sep, "3" + sep}, sep, {"12" + sep, "3" + sep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitItems(c.lines, c.separator), c.want);
  }
}

TEST(LineEnds, TranslateOnlyCrLfAndLf) {
  // Only the CR directly before an LF goes, and the result is not looked at again: "\r\r\n"
  // becomes "\r\n", not "\n".
  EXPECT_EQ(fromCrLf("a\r\nb\r\r\nc\rd\n\r"), "a\nb\r\nc\rd\n\r");
  // Every LF gets a CR, even one that already has it, which is why fromCrLf gives back exactly
  // what toCrLf was given.
  EXPECT_EQ(toCrLf("a\nb\r\n\n"), "a\r\nb\r\r\n\r\n");
  EXPECT_EQ(toCrLf(""), "");
  EXPECT_EQ(fromCrLf(""), "");
  // Against a byte-by-byte reading, over texts of CRs, LFs and other bytes in every order.
  std::mt19937 random(936);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 12); n > 0; --n) text += "\r\nx"[random() % 3];
    std::string want;
    for (size_t i = 0; i < text.size(); ++i) {
      // The look ahead is into the original text, so a CR that ends up before an LF only through a
      // removal is kept.
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) want += text[i];
    }
    ASSERT_EQ(fromCrLf(text), want) << testing::PrintToString(text);
  }
}

TEST(WriteFileReplacing, ReplacesTheWholeFileOrLeavesItAlone) {
  TemporaryFolder folder;
  const std::string path = folder.file("stk600000.txt");
  std::string err;
  ASSERT_TRUE(writeFileReplacing(path, "old\r\n", &err)) << err;
  // The NUL inside the text shows that the string's length, not a terminator, decides how much is
  // written.
  ASSERT_TRUE(writeFileReplacing(path, "new\0page"s, &err)) << err;
  EXPECT_EQ(readBytes(path), "new\0page"s);

  const std::string inMissingFolder = folder.file("no-such-folder/stk1.txt");
  EXPECT_FALSE(writeFileReplacing(inMissingFolder, "x", &err));
  EXPECT_FALSE(err.empty());

  // Writing over a path that is a folder fails at the rename; nothing is left behind.
  std::filesystem::create_directory(folder.file("taken"));
  EXPECT_FALSE(writeFileReplacing(folder.file("taken"), "x", &err));
  EXPECT_EQ(readBytes(path), "new\0page"s);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++entries;
  }
  // The two are the page and the folder "taken"; a working file left by either failed write would
  // make a third.
  EXPECT_EQ(entries, 2);
}

// A writer that opens the file by the name it is given, as a library does, and writes bytes;
// it first makes sure that the folder's name reaches the folder.
FileWriter writerOf(std::string bytes, bool completes, bool* called) {
  // The bytes are copied into the writer, but "called" is captured as a pointer, so the flag must
  // outlive the returned writer.
  return [=](const RuntimeFileNames& names, std::string* err) {
    *called = true;
    const std::string probe = names.folder + "/probe";
    // The probe is removed again, because a leftover would spoil the entry counts of the test
    // below.
    std::FILE* beside = std::fopen(probe.c_str(), "wb");
    if (!beside || std::fclose(beside) != 0 || std::remove(probe.c_str()) != 0) {
      *err = "the folder's name does not reach the folder";
      return false;
    }
    std::FILE* file = std::fopen(names.file.c_str(), "wb");
    if (!file) {
      *err = "the file's name does not reach the file";
      return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it can also be the
    // call that reports a failed flush.
    if (std::fclose(file) != 0 || !written) {
      *err = "cannot write";
      return false;
    }
    // The bytes are already on disk at this point, so the caller has to go by the return value and
    // not by the file's presence.
    if (!completes) *err = "the writer gave up";
    return completes;
  };
}

TEST(ReplaceFileWrittenBy, PutsWhatTheWriterWroteInPlaceOrLeavesTheFileAlone) {
  TemporaryFolder folder;
  // Named in Chinese, with 誠, whose second byte is 0x5C, a backslash.
  const std::string pages = folder.file("页面 誠");
  // The names here are GBK text, so they go through nativePath before the filesystem library sees
  // them.
  std::filesystem::create_directory(nativePath(pages));
  const std::string path = pages + "/盈利预测.xlsx";
  writeBytes(path, "earlier");
  const auto entries = [&pages] {
    return std::distance(std::filesystem::directory_iterator(nativePath(pages)),
                         std::filesystem::directory_iterator());
  };

  bool called = false;
  std::string err;
  EXPECT_FALSE(replaceFileWrittenBy(path, writerOf("half", false, &called), &err));
  EXPECT_TRUE(called);
  EXPECT_EQ(err, "the writer gave up");
  EXPECT_EQ(readBytes(path), "earlier");
  // Only the earlier workbook is left: the half-written file has been removed.
  EXPECT_EQ(entries(), 1);

  ASSERT_TRUE(replaceFileWrittenBy(path, writerOf("new\0book"s, true, &called), &err)) << err;
  EXPECT_EQ(readBytes(path), "new\0book"s);
  EXPECT_EQ(entries(), 1);

  // Both still hold values from the calls above; without the reset the flag would read true
  // although the writer never ran, and an old message could satisfy the last check.
  called = false;
  err.clear();
  EXPECT_FALSE(
      replaceFileWrittenBy(folder.file("missing/eps.xlsx"), writerOf("x", true, &called), &err));
  // With no folder to write into, the replacement fails before the writer is started.
  EXPECT_FALSE(called);
  EXPECT_NE(err, "");
}

}  // namespace
