/*
 * Checks the text put into a workbook's cells and the way a workbook file replaces what stood at
 * its path. The cellText tests compare bytes going in as GBK with the UTF-8 coming out, then probe
 * the cut at 32767 characters. The fixture supplies a folder, two records and a small history. Its
 * tests write real files there, then count the folder's entries, so a leftover temporary file
 * shows up as well as a wrong result.
 */
#include "export/workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "export/workbook_file.h"
#include "support/program_run.h"

namespace {

using namespace std::string_literals;

// An xlsx file is a ZIP archive, and these four bytes open its first local file header. Finding
// them shows that a workbook stands at the path, without unpacking it.
constexpr std::string_view kZipStart = "PK\x03\x04";

TEST(CellText, IsTheUtf8OfTheFilesWithWhatASpreadsheetWouldReadAsAnEscapeKept) {
  struct Case {
    std::string name;
    std::string gbk;
    std::string want;  // UTF-8
  };
  // An underscore, a lower-case x, four hex digits of either case and an underscore form an
  // escape. Its first underscore is written as _x005F_, so _x0041_ becomes _x005F_x0041_ and is
  // shown as typed, not as the letter A. The NUL case needs the s suffix, since a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"ASCII", "600000,\"a\"", "600000,\"a\""},
      {"Chinese", "甲乙证券", "\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81\xE5\x88\xB8"},
      {"lone lead byte at the end dropped", "\xC4\xEA\xC4", "\xE5\xB9\xB4"},
      {"not GBK",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a leading = stays", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")"},
      {"escape form kept as written", "_x0041_", "_x005F_x0041_"},
      {"two of them", "_x00e9__x0041_", "_x005F_x00e9__x005F_x0041_"},
      {"not an escape", "_x004_ _x00G1_ _X0041_ _x0041", "_x004_ _x00G1_ _X0041_ _x0041"},
      {"NUL", "a\0b"s, "a_x0000_b"},
      {"control characters are the library's to escape", "a\x01\tb", "a\x01\tb"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cellText(c.gbk), c.want);
  }
}

// The limit counts characters, not bytes: 年 is two bytes in GBK and three in UTF-8, so 32767 of
// them give 98301 bytes.
TEST(CellText, IsCutAtTheCharactersACellHolds) {
  const std::string ascii(40000, '7');
  EXPECT_EQ(cellText(ascii), std::string(32767, '7'));
  std::string chinese;
  for (int i = 0; i < 40000; ++i) chinese += "年";
  EXPECT_EQ(cellText(chinese).size(), 32767u * 3);
  // An escape counts as the characters the library is given for it, and is not split.
  const std::string fits = cellText(std::string(32760, 'a') + "_x0041_");
  // 32760 letters plus the seven characters of _x005F_ make exactly 32767, so the escape stays and
  // the x0041_ after it is cut.
  EXPECT_EQ(fits.size(), 32767u);
  EXPECT_TRUE(fits.ends_with("a_x005F_"));
  const std::string cut = cellText(std::string(32761, 'a') + "_x0041_");
  // With one letter more the escape would end at 32768. It is dropped whole, which leaves the
  // 32761 letters.
  EXPECT_EQ(cut.size(), 32761u);
  EXPECT_TRUE(cut.ends_with("aaa"));
}

class WorkbookFile : public testing::Test {
 protected:
  // Counts direct entries only. Listing /proc/self/fd opens a descriptor itself, but it does so in
  // the count before and the count after, so the two can still be compared.
  size_t entries(const std::string& folder) const {
    const std::filesystem::path native = nativePath(folder);
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(native),
                                             std::filesystem::directory_iterator()));
  }
  const std::vector<CodedRecord> records_ = {
      {"000549", {"2017-09-30", "点评:好", "甲乙证券", "2017", "0.5", "0.7", ""}},
      {"006923", {"2018-02-31", "=1+1", "丙丁", "2018", "-0.16", "", ""}}};
  WorkbookHistory history() const {
    WorkbookHistory made;
    made.windowDays = 180;
    // One flag for each entry of records_, in the same order.
    made.recordIsNew = {true, false};
    made.consensus = {{"000549", 2017, 1, 0.5, 0.5, 0.5, 0.5, std::nullopt, 0, 0, "2017-09-30"}};
    made.revisions = {{"000549", "甲乙证券", 2018, "2017-10-08", "2017-09-30", "0.5", "0.7",
                       RevisionDirection::kUp}};
    made.trend = {{"2017-09-30", "2017-10-08"},
                  {{"000549", 2017, {0.5, std::nullopt}}, {"000549", 2018, {0.5, 0.7}}}};
    return made;
  }
  TemporaryFolder folder_;
};

TEST_F(WorkbookFile, ReplacesTheEarlierFileInAFolderNamedInChinese) {
  // 誠 has the byte 0x5C, a backslash, as its second byte.
  const std::string folder = folder_.file("盈利 誠");
  std::filesystem::create_directory(nativePath(folder));
  const std::string path = folder + "/预测.xlsx";
  writeBytes(path, "earlier");
  std::string err;
  // The options take a pointer to the history, so it is held in a variable that outlives the
  // writes.
  const WorkbookHistory read = history();
  // The library's temporary files are all closed again: on Linux they have no name, so the
  // process's open files tell (a sheet of charts alone once kept one open); on Windows they
  // would stay in the folder.
  const std::filesystem::path openFiles = "/proc/self/fd";
#ifdef __linux__
  const bool countsOpenFiles = std::filesystem::exists(openFiles);
#else
  const bool countsOpenFiles = false;
#endif
  const size_t openBefore = countsOpenFiles ? entries(openFiles.string()) : 0;
  // Both memory modes write to the same path, so the second pass also replaces a workbook, not
  // just the seven bytes of "earlier".
  for (const WorkbookMemory memory : {WorkbookMemory::kOrdinary, WorkbookMemory::kConstant}) {
    ASSERT_TRUE(writeWorkbookFile(path, {.records = records_, .history = &read}, &err, memory))
        << err;
    EXPECT_TRUE(readBytes(path).starts_with(kZipStart));
    EXPECT_EQ(entries(folder), 1u);  // nothing else left beside it
    if (countsOpenFiles) {
      EXPECT_EQ(entries(openFiles.string()), openBefore);
    }
  }
  // Without records or history there is still a workbook to write.
  const std::vector<CodedRecord> none;
  ASSERT_TRUE(writeWorkbookFile(path, {.records = none}, &err)) << err;
  EXPECT_TRUE(readBytes(path).starts_with(kZipStart));
}

TEST_F(WorkbookFile, AWorkbookThatCannotBeWrittenLeavesWhatWasThere) {
  std::string err;
  EXPECT_FALSE(writeWorkbookFile(folder_.file("missing/eps.xlsx"), {.records = records_}, &err));
  EXPECT_NE(err, "");
  // A folder stands at the target path itself, with a file inside to show that it isn't cleared
  // away.
  const std::string folderInTheWay = folder_.file("taken");
  std::filesystem::create_directory(nativePath(folderInTheWay));
  writeBytes(folderInTheWay + "/inside", "kept");
  // Emptied so that the second check can't pass on the message of the first failure.
  err.clear();
  EXPECT_FALSE(writeWorkbookFile(folderInTheWay, {.records = records_}, &err));
  EXPECT_NE(err, "");
  EXPECT_EQ(readBytes(folderInTheWay + "/inside"), "kept");
  EXPECT_EQ(entries(folder_.path()), 1u);  // no temporary file left behind
}

TEST_F(WorkbookFile, ASheetTakesNoMoreRowsThanASpreadsheetHolds) {
  // Empty cells are left out, so only the count of rows grows.
  const auto rows = [](int count) -> FileWriter {
    // count is captured by value because the writer runs after the call to rows has returned.
    return [count](const RuntimeFileNames& names, std::string* err) {
      Workbook book(names, WorkbookMemory::kConstant);
      book.addSheet("记录", {"code"});
      for (int row = 0; row < count; ++row) book.addRow({Cell()});
      return book.close(err);
    };
  };
  const std::string path = folder_.file("eps.xlsx");
  std::string err;
  EXPECT_TRUE(replaceFileWrittenBy(path, rows(1048575), &err)) << err;  // and the header
  // The header takes one of the 1048576 rows, so 1048575 records fill the sheet and one more is
  // refused. The ZIP start checked below then belongs to the workbook of the first call.
  EXPECT_FALSE(replaceFileWrittenBy(path, rows(1048576), &err));
  EXPECT_EQ(err, "more rows than a sheet holds");
  EXPECT_TRUE(readBytes(path).starts_with(kZipStart));
  EXPECT_EQ(entries(folder_.path()), 1u);
}

}  // namespace
