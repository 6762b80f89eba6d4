/*
 * Pins down how table text is read into rows and written to disk, comparing exact rows and bytes,
 * then reads one written file back to show that both sides agree on line ends.
 */
#include "diag/table_file.h"

#include <gtest/gtest.h>

#include "support/program_run.h"

using Rows = std::vector<std::vector<std::string>>;

TEST(TableFile, ReadTable) {
  TemporaryFolder folder;
  struct Case {
    std::string_view name;
    std::string_view bytes;
    std::string_view separator;
    Rows want;
  };
  // A separator closes a field, so text after the last one is dropped: "c,d,e" gives c and d. An
  // empty line gives no row, but a line holding one space gives an empty row.
  const Case cases[] = {
      {"rows in text mode", "a,b,\r\n\r\nc,d,e\n\n,x\r\n", ",", {{"a", "b"}, {"c", "d"}, {""}}},
      {"last line without a line end", "a,b,\nc,d", ",", {{"a", "b"}, {"c"}}},
      {"lines are not trimmed", " \n a , b ,\n", ",", {{}, {" a ", " b "}}},
      {"a lone CR stays", "a\r,\r\n", ",", {{"a\r"}}},
      {"two-byte separator", "甲，乙，\r\n", "，", {{"甲", "乙"}}},
      {"empty file", "", ",", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("table.txt");
    writeBytes(path, c.bytes);
    EXPECT_EQ(readTable(path, c.separator), c.want);
  }
  // A path that cannot be read as a file gives the same result as an empty file.
  EXPECT_EQ(readTable(folder.file("missing.txt"), ","), Rows{});
  EXPECT_EQ(readTable(folder.path(), ","), Rows{});
}

TEST(TableFile, WriteTextFile) {
  TemporaryFolder folder;
  const std::string path = folder.file("out.txt");
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  // A line end is added even to empty text, and an existing CR is kept, hence "\r\r\n".
  const Case cases[] = {
      {"a\nb", "a\r\nb\r\n"},
      {"", "\r\n"},
      {"甲,乙\r", "甲,乙\r\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_TRUE(writeTextFile(path, c.text));  // each write replaces the last
    EXPECT_EQ(readBytes(path), c.want);
  }

  ASSERT_TRUE(writeTextFile(path, "a,b,\nc,"));
  EXPECT_EQ(readTable(path, ","), (Rows{{"a", "b"}, {"c"}}));

  std::string err;
  const std::string unwritable = folder.file("no-such-folder/out.txt");
  EXPECT_FALSE(writeTextFile(unwritable, "a", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(readBytes(unwritable), "<missing>");
  EXPECT_FALSE(writeTextFile(folder.path(), "a"));
}
