// The built program run end to end with the files for spreadsheets switched on: over
// generated page files, the records file read back gives the run's records field for field,
// the console shows the same bytes as without the files, and a file that cannot be written
// is reported before the final pause and makes the exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "export/coded_record.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "support/csv_reader.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "text/gbk_conversion.h"
#include "text/text_file.h"

namespace {

const std::string kCannotWrite = "未能写入文件: ";
// Notes whose fields hold double quotes and commas: in the comment, and in the house's name.
const std::string kQuotingNotes[] = {
    "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)点评:\"Q3\"业绩,超预期，"
    "预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级",
    "2.业内点评】【2017-09-29】【出处】甲,乙证券丙丁科技(600000)点评:收入,利润双增，"
    "预计2017-2018年EPS分别为0.4元、0.6元，维持买入评级",
};

using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> fieldsOf(const CodedRecord& coded) {
  const ReportRecord& r = coded.record;
  return {coded.code, r.date, r.author, r.comment, r.year, r.eps1, r.eps2, r.eps3};
}

bool endsInCutCharacter(const std::string& gbk) {
  return gbkToUtf8(gbk, CutCharacter::kDrop) != gbkToUtf8(gbk, CutCharacter::kReplace);
}

class ExportRun : public testing::Test {
 protected:
  // 24 codes of 40 generated notes, a hand-made page, a code without a page file, a code
  // listed twice.
  void SetUp() override {
    std::string codes;
    for (int n = 0; n < 24; ++n) {
      const std::string code = std::to_string(600000 + n);
      codes += code + "\r\n";
      writeBytes(pageFile(code), toCrLf(generatePage(40, 1000 + n)));
    }
    std::string handMade;
    for (const std::string& note : kQuotingNotes) handMade += note + "\n" + kSeparatorLine + "\n";
    writeBytes(pageFile("000002"), toCrLf(handMade));
    codes += "000002\r\n300001\r\n600003\r\n";
    writeBytes(folder_.file("codes.txt"), codes);
  }
  std::string pageFile(const std::string& code) const {
    return folder_.file("stk" + code + ".txt");
  }
  ProgramRun run(const std::map<std::string, std::string>& exportSettings,
                 int wantStatus = 0) const {
    std::map<std::string, std::string> environment = {
        {"EPSHARVEST_CODES", folder_.file("codes.txt")}, {"EPSHARVEST_PAGES", folder_.file("stk")}};
    environment.insert(exportSettings.begin(), exportSettings.end());
    const ProgramRun done = runProgram(folder_.path(), environment);
    EXPECT_EQ(done.exitStatus, wantStatus);
    EXPECT_EQ(errorsBesideSummary(done.errors), "");
    return done;
  }
  // The records the run accepts, decoded here from the same page files in the same order.
  std::vector<CodedRecord> expectedRecords() const {
    std::vector<CodedRecord> records;
    testing::internal::CaptureStdout();
    for (const std::string& code : readTextLines(folder_.file("codes.txt"))) {
      // A missing page would print and wait for a key; the run gives it no records.
      if (!std::filesystem::exists(pageFile(code))) continue;
      const std::vector<std::string> lines = readTextLines(pageFile(code));
      for (const std::string& item : splitItems(lines, "────")) {
        CodedRecord coded{code, {}};
        if (decodeGEXX(coded.record, item).size() < 2) records.push_back(coded);
      }
    }
    testing::internal::GetCapturedStdout();
    return records;
  }

  TemporaryFolder folder_;
};

TEST_F(ExportRun, RecordsFileReadsBackAsTheRunsRecords) {
  const std::string plainOutput = run({}).output;
  const std::vector<CodedRecord> records = expectedRecords();

  // The decoding here is the run's: the final lines are these records.
  std::string finalLines;
  for (const CodedRecord& coded : records) {
    finalLines += coded.code + "," + coded.record.toCsvLine() + "\n";
  }
  ASSERT_TRUE(plainOutput.ends_with(programLineEnds(kPauseLine + finalLines + "\n")));

  // The notes meet what the files are for.
  size_t withComma = 0, withQuote = 0, cut = 0;
  for (const CodedRecord& coded : records) {
    for (const std::string& field : fieldsOf(coded)) {
      withComma += field.find(',') != std::string::npos;
      withQuote += field.find('"') != std::string::npos;
      cut += endsInCutCharacter(field);
    }
  }
  EXPECT_GT(records.size(), 300u);
  EXPECT_GE(withComma, 3u);
  EXPECT_GE(withQuote, 1u);
  EXPECT_GT(cut, 20u);

  for (const bool gbk : {false, true}) {
    SCOPED_TRACE(gbk ? "GBK" : "UTF-8");
    const std::string csv = folder_.file(gbk ? "eps-gbk.csv" : "eps.csv");
    std::map<std::string, std::string> settings = {{"EPSHARVEST_CSV", csv}};
    if (gbk) settings["EPSHARVEST_CSV_ENCODING"] = "gbk";
    EXPECT_EQ(run(settings).output, plainOutput);

    std::string bytes = readBytes(csv);
    ASSERT_EQ(bytes.starts_with("\xEF\xBB\xBF"), !gbk);
    if (!gbk) bytes.erase(0, 3);
    Rows rows;
    ASSERT_TRUE(readCsv(bytes, &rows));
    ASSERT_EQ(rows.size(), records.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"code", "date", "author", "comment", "year",
                                                 "eps1", "eps2", "eps3"}));
    for (size_t i = 0; i < records.size(); ++i) {
      const std::vector<std::string> want = fieldsOf(records[i]);
      ASSERT_EQ(rows[i + 1].size(), want.size()) << "row " << i + 1;
      for (size_t f = 0; f < want.size(); ++f) {
        SCOPED_TRACE("row " + std::to_string(i + 1) + " field " + std::to_string(f));
        const std::string& got = rows[i + 1][f];
        const std::string wantUtf8 = gbkToUtf8(want[f], CutCharacter::kDrop);
        if (!gbk) {
          EXPECT_EQ(got, wantUtf8);
          continue;
        }
        // The GBK field is the record's bytes, less a cut last character and nothing else.
        EXPECT_EQ(got,
                  endsInCutCharacter(want[f]) ? want[f].substr(0, want[f].size() - 1) : want[f]);
      }
    }
  }
}

TEST_F(ExportRun, ConsensusFileIsTheConsensusOfTheRunsRecords) {
  const std::string plainOutput = run({}).output;
  const std::string consensus = folder_.file("consensus.csv");
  EXPECT_EQ(run({{"EPSHARVEST_CONSENSUS", consensus}}).output, plainOutput);
  const std::vector<CodedRecord> records = expectedRecords();
  const std::vector<CsvRow> table = consensusTable(records, CsvEncoding::kUtf8WithMark);
  EXPECT_GT(table.size(), 40u);
  EXPECT_EQ(readBytes(consensus), csvFileBytes(table, CsvEncoding::kUtf8WithMark));
  EXPECT_EQ(table[1][0], "600000");  // the codes in list order
  EXPECT_EQ(table.back()[0], "000002");
}

TEST_F(ExportRun, AFileThatCannotBeWrittenIsReportedBeforeThePause) {
  const std::string plainOutput = run({}).output;
  const std::string inMissingFolder = folder_.file("missing/eps.csv");
  const std::string folderInTheWay = folder_.file("taken");
  std::filesystem::create_directory(folderInTheWay);
  writeBytes(folderInTheWay + "/inside", "kept");
  const ProgramRun done =
      run({{"EPSHARVEST_CSV", inMissingFolder}, {"EPSHARVEST_CONSENSUS", folderInTheWay}}, 1);
  std::string want = plainOutput;
  want.insert(want.rfind(programLineEnds(kPauseLine)),
              programLineEnds(kCannotWrite + inMissingFolder + "\n" + kCannotWrite +
                              folderInTheWay + "\n"));
  EXPECT_EQ(done.output, want);
  EXPECT_EQ(readBytes(inMissingFolder), "<missing>");
  EXPECT_EQ(readBytes(folderInTheWay + "/inside"), "kept");
}

TEST_F(ExportRun, TheWorkbookIsWrittenBesideTheFilesAndTheConsoleIsUnchanged) {
  const std::string plainOutput = run({}).output;
  const std::string workbook = folder_.file("盈利预测.xlsx");
  writeBytes(workbook, "earlier");
  EXPECT_EQ(
      run({{"EPSHARVEST_XLSX", workbook}, {"EPSHARVEST_CSV", folder_.file("eps.csv")}}).output,
      plainOutput);
  EXPECT_TRUE(readBytes(workbook).starts_with("PK\x03\x04"));
  // The code list, the 25 page files, the two files: no temporary file is left.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(nativePath(folder_.path()))) {
    ++entries;
  }
  EXPECT_EQ(entries, 28u);

  const std::string inMissingFolder = folder_.file("missing/eps.xlsx");
  std::string want = plainOutput;
  want.insert(want.rfind(programLineEnds(kPauseLine)),
              programLineEnds(kCannotWrite + inMissingFolder + "\n"));
  EXPECT_EQ(run({{"EPSHARVEST_XLSX", inMissingFolder}}, 1).output, want);
}

TEST_F(ExportRun, AnEmptyCodeListWritesNoFile) {
  writeBytes(folder_.file("codes.txt"), " \r\n");
  const std::string csv = folder_.file("eps.csv");
  writeBytes(csv, "earlier");
  EXPECT_EQ(run({{"EPSHARVEST_CSV", csv}}, 2).output, "");
  EXPECT_EQ(readBytes(csv), "earlier");
}

}  // namespace
