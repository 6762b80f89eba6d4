/*
 * Runs the two CSV writers on files in a temporary folder and compares the exact bytes they leave
 * there. Both get the same single record, so one test shows it as a row of its own and as a
 * consensus of one house. The other test gives them targets that cannot be written and expects
 * false, with the folder's contents as they were.
 */
#include "export/export_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

// The fields stand as date, comment, author, year and three figures, so "c" is the comment and "A"
// the author; the records file prints the author first.
const std::vector<CodedRecord> kRecords = {
    {"600000", {"2017-09-30", "c", "A", "2017", "0.5", "", ""}}};

class ExportFiles : public testing::Test {
 protected:
  // Counts only the direct entries, so a subfolder is one whatever it holds.
  size_t filesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_.path()),
                                             std::filesystem::directory_iterator()));
  }
  TemporaryFolder folder_;
};

TEST_F(ExportFiles, ReplaceTheEarlierFiles) {
  const std::string records = folder_.file("eps.csv");
  const std::string consensus = folder_.file("consensus.csv");
  writeBytes(records, "earlier");
  writeBytes(consensus, "earlier");
  ASSERT_TRUE(writeRecordsFile(records, kRecords, CsvEncoding::kGbk));
  ASSERT_TRUE(writeConsensusFile(consensus, kRecords, CsvEncoding::kGbk));
  EXPECT_EQ(readBytes(records),
            "code,date,author,comment,year,eps1,eps2,eps3\r\n"
            "600000,2017-09-30,A,c,2017,0.5,,\r\n");
  // With one house, mean, median, min and max are all its 0.5, printed to 4 decimals.
  EXPECT_EQ(readBytes(consensus),
            "code,year,houses,mean,median,min,max,latest\r\n"
            "600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30\r\n");
  EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(ExportFiles, AFileThatCannotBeWrittenLeavesWhatWasThere) {
  const std::string inMissingFolder = folder_.file("missing/eps.csv");
  EXPECT_FALSE(writeRecordsFile(inMissingFolder, kRecords, CsvEncoding::kUtf8WithMark));
  EXPECT_FALSE(writeConsensusFile(inMissingFolder, kRecords, CsvEncoding::kUtf8WithMark));
  // A folder in the file's place cannot be replaced by a file.
  const std::string folderInTheWay = folder_.file("taken");
  std::filesystem::create_directory(folderInTheWay);
  // The inner file keeps the folder from being empty, and its bytes show later that nothing was
  // cleared away.
  writeBytes(folderInTheWay + "/inside", "kept");
  EXPECT_FALSE(writeRecordsFile(folderInTheWay, kRecords, CsvEncoding::kGbk));
  EXPECT_FALSE(writeConsensusFile(folderInTheWay, kRecords, CsvEncoding::kGbk));
  EXPECT_EQ(readBytes(folderInTheWay + "/inside"), "kept");
  EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
}

}  // namespace
