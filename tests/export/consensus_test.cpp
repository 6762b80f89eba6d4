/*
 * Builds consensus tables from small sets of records and compares them with the wanted rows.
 * Records pass through consensusTable, which keeps one estimate for each house, code and year and
 * summarises them in a row; lines() then turns the rows into text that is easy to read in a
 * failure. The main cases run in both encodings against the same rows. The tests after it take
 * input on which the encodings differ, and bytes and figures of extreme size.
 */
#include "export/consensus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/csv_rows.h"

namespace {

// The first row of the table even when there are no records.
const std::string kHeader = "code,year,houses,mean,median,min,max,latest";

// Makes a record whose fields stand in the order the table reads them. eps1 belongs to the given
// year, eps2 and eps3 to the two years after it, so a record of 2017 with three figures can feed
// the rows of 2017, 2018 and 2019. A figure left out is an empty field, which gives no estimate.
CodedRecord record(const std::string& code, const std::string& date, const std::string& house,
                   const std::string& year, const std::string& eps1, const std::string& eps2 = "",
                   const std::string& eps3 = "") {
  return {code, {date, "点评:", house, year, eps1, eps2, eps3}};
}

// The table as lines without their CR LF, for readable comparisons.
std::vector<std::string> lines(const std::vector<CsvRow>& table) {
  std::vector<std::string> out;
  for (const CsvRow& row : table) {
    std::string line = csvRow(row);
    // csvRow ends each row in CR LF, so there are two bytes to take off even when the row is a
    // single empty field.
    line.resize(line.size() - 2);
    out.push_back(line);
  }
  return out;
}

struct Case {
  std::string name;
  std::vector<CodedRecord> records;
  std::vector<std::string> rows;  // after the header
};

// Within a code and year, the note with the newest date speaks for its house, and the first
// printed wins a tie; only then are mean, median, min and max taken over the houses. Dates must be
// compared by their numbers: as text, 2017-9-30 would sort after 2017-10-01, its 0.5 would replace
// the 0.6 of the same house, and the mean would be 0.5 instead of 0.55. The last column is the
// newest date among the notes that count.
TEST(ConsensusTable, LatestEstimateOfEachHousePerCodeAndYear) {
  // In the case of odd figures, 2017 keeps only 0.5 and -0.3, with a mean of 0.1, because the
  // other records fail on their figure, year or date. For 2018 nothing is left, and a year without
  // estimates gets no row. For 2019, 0.9 and 12 remain and give 6.45; a leading space or a missing
  // digit before the point is enough to refuse a figure.
  const Case cases[] = {
      {"no records", {}, {}},
      {"one house",
       {record("600000", "2017-09-30", "甲乙证券", "2017", "0.5", "0.7", "0.9")},
       {"600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "600000,2018,1,0.7000,0.7000,0.7000,0.7000,2017-09-30",
        "600000,2019,1,0.9000,0.9000,0.9000,0.9000,2017-09-30"}},
      {"two houses",
       {record("600000", "2017-09-30", "甲乙证券", "2017", "0.5"),
        record("600000", "2017-08-01", "壬癸证券", "2017", "0.8")},
       {"600000,2017,2,0.6500,0.6500,0.5000,0.8000,2017-09-30"}},
      {"three houses: median is the middle one, not the mean",
       {record("600000", "2017-09-30", "A", "2017", "0.5"),
        record("600000", "2017-09-30", "B", "2017", "1.4"),
        record("600000", "2017-09-30", "C", "2017", "0.6")},
       {"600000,2017,3,0.8333,0.6000,0.5000,1.4000,2017-09-30"}},
      {"one house's notes of different dates: the newer counts wherever it is printed",
       {record("600000", "2017-03-01", "甲乙证券", "2017", "0.4"),
        record("600000", "2017-10-30", "甲乙证券", "2017", "0.6"),
        record("600000", "2017-09-30", "甲乙证券", "2017", "0.5")},
       {"600000,2017,1,0.6000,0.6000,0.6000,0.6000,2017-10-30"}},
      {"dates compare as numbers",
       {record("600000", "2017-10-01", "甲乙证券", "2017", "0.6"),
        record("600000", "2017-9-30", "甲乙证券", "2017", "0.5"),
        record("600000", "2017-09-29", "壬癸证券", "2017", "0.5")},
       {"600000,2017,2,0.5500,0.5500,0.5000,0.6000,2017-10-01"}},
      {"one house's notes of the same date: the one printed first counts",
       {record("600000", "2017-09-30", "甲乙证券", "2017", "0.5"),
        record("600000", "2017-09-30", "甲乙证券", "2017", "0.9"),
        record("600000", "2017-9-30", "壬癸证券", "2017", "0.7")},
       {"600000,2017,2,0.6000,0.6000,0.5000,0.7000,2017-09-30"}},
      {"a house's latest note for one year need not be its latest for another",
       {record("600000", "2017-09-30", "甲乙证券", "2017", "0.5", "0.7"),
        record("600000", "2018-01-15", "甲乙证券", "2018", "0.8")},
       {"600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "600000,2018,1,0.8000,0.8000,0.8000,0.8000,2018-01-15"}},
      {"eps2 and eps3 land on the following years",
       {record("600000", "2017-09-30", "甲乙证券", "2017", "0.5", "0.7", "0.9"),
        record("600000", "2017-10-10", "壬癸证券", "2018", "0.6", "1.0")},
       {"600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "600000,2018,2,0.6500,0.6500,0.6000,0.7000,2017-10-10",
        "600000,2019,2,0.9500,0.9500,0.9000,1.0000,2017-10-10"}},
      {"empty and odd figures give no estimate",
       {record("600000", "2017-09-30", "A", "2017", "0.5", "", "0.9"),
        record("600000", "2017-09-30", "B", "2017", "0.5元", "1.", ".5"),
        record("600000", "2017-09-30", "C", "2017", "-0.3", "1e2", " 0.7"),
        record("600000", "2017-09-30", "D", "2017", "0.6.1", "0x1", "12"),
        record("600000", "2017-09-30", "E", "2017", "", "", ""),
        record("600000", "2017-09-30", "F", "17", "0.1"),
        record("600000", "2017-09", "G", "2017", "0.1"),
        record("600000", "2017-09-30-01", "H", "2017", "0.1"),
        record("600000", "2017-0x-30", "I", "2017", "0.1")},
       {"600000,2017,2,0.1000,0.1000,-0.3000,0.5000,2017-09-30",
        "600000,2019,2,6.4500,6.4500,0.9000,12.0000,2017-09-30"}},
      {"negative figures; a tie of the mean away from zero each way",
       {record("600000", "2017-09-30", "A", "2017", "6.1457", "-0.16", "-6.1457"),
        record("600000", "2017-09-30", "B", "2017", "6.1458", "0.2", "-6.1458")},
       {"600000,2017,2,6.1458,6.1458,6.1457,6.1458,2017-09-30",
        "600000,2018,2,0.0200,0.0200,-0.1600,0.2000,2017-09-30",
        "600000,2019,2,-6.1458,-6.1458,-6.1458,-6.1457,2017-09-30"}},
      {"a figure, a year and a date as the file writes them, without the half of a cut character",
       {record("600001", "2017-09-30\xC4", "A", "2017\xC4", "0.5\xC4")},
       {"600001,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30"}},
      {"a house is the author as the file writes it, without the half of a cut character; "
       "an author of nothing more is no house",
       {record("600000", "2017-09-30", "\xC4", "2017", "0.5"),
        record("600000", "2017-09-29", "", "2017", "0.7"),
        record("600000", "2017-09-28", "甲乙证", "2017", "0.9"),
        record("600000", "2017-09-27", "甲乙证\xC8", "2017", "0.8")},
       {"600000,2017,1,0.9000,0.9000,0.9000,0.9000,2017-09-28"}},
      {"several codes in the order they first appear, years ascending",
       {record("600000", "2017-09-30", "A", "2018", "0.5"),
        record("000002", "2017-09-30", "A", "2017", "1.5"),
        record("300001", "2017-09-30", "A", "年", "1.5"),  // no estimate, still first seen
        record("600000", "2017-09-30", "A", "2017", "0.5"),
        record("300001", "2017-09-30", "A", "2017", "2.5"),
        record("000002", "2017-09-30", "A", "2016", "1.0")},
       {"600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "600000,2018,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "000002,2016,1,1.0000,1.0000,1.0000,1.0000,2017-09-30",
        "000002,2017,1,1.5000,1.5000,1.5000,1.5000,2017-09-30",
        "300001,2017,1,2.5000,2.5000,2.5000,2.5000,2017-09-30"}},
      {"the same house name under two codes counts for each",
       {record("600000", "2017-09-30", "A", "2017", "0.5"),
        record("600001", "2017-09-30", "A", "2017", "0.7")},
       {"600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30",
        "600001,2017,1,0.7000,0.7000,0.7000,0.7000,2017-09-30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> want = {kHeader};
    want.insert(want.end(), c.rows.begin(), c.rows.end());
    // The same rows serve both encodings because no two different authors in these cases become
    // equal when converted, and a cut last byte is dropped in either.
    EXPECT_EQ(lines(consensusTable(c.records, CsvEncoding::kUtf8WithMark)), want);
    EXPECT_EQ(lines(consensusTable(c.records, CsvEncoding::kGbk)), want);
  }
}

// Bytes that are not GBK read the same in UTF-8 (U+FFFD) and stay apart in GBK: the houses
// are those of the file of each encoding.
TEST(ConsensusTable, HousesAreTheAuthorsOfTheFileOfEachEncoding) {
  // Neither 0xFF nor 0xC4 forms a GBK character with 0x7F, so each first byte is a bad byte by
  // itself and the 0x7F stays behind it.
  const std::vector<CodedRecord> records = {
      record("600000", "2017-09-30", "\xFF\x7F", "2017", "0.5"),
      record("600000", "2017-09-29", "\xC4\x7F", "2017", "0.7"),
  };
  // Both authors read as U+FFFD and 0x7F here, so they are one house, and its newer note alone
  // counts with 0.5.
  EXPECT_EQ(
      lines(consensusTable(records, CsvEncoding::kUtf8WithMark)),
      (std::vector<std::string>{kHeader, "600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-09-30"}));
  // With their bytes kept the authors differ, so both notes count and the mean of 0.5 and 0.7 is
  // 0.6.
  EXPECT_EQ(
      lines(consensusTable(records, CsvEncoding::kGbk)),
      (std::vector<std::string>{kHeader, "600000,2017,2,0.6000,0.6000,0.5000,0.7000,2017-09-30"}));
}

// Fields of any bytes, huge and long figures: rows stay well formed, the figures exact.
TEST(ConsensusTable, OutsideBytesAndExtremeFigures) {
  // One such figure fits a double, but the sum of two, 2 followed by 308 zeros, does not; a mean
  // taken in doubles would come out infinite.
  const std::string huge = "1" + std::string(308, '0');  // near the largest double
  // This one is beyond a double even by itself.
  const std::string tooHuge = "1" + std::string(400, '0');
  // The parts of a date here are digit runs of any length. The month of 300 nines is accepted
  // although no calendar has it, so the table asks less of a date than isoDate does.
  const std::string longDate = std::string(500, '0') + "2017-" + std::string(300, '9') + "-1";
  const std::vector<CodedRecord> records = {
      record(std::string("a,\"\0", 4), "2017-09-30", std::string("\xFF\x81", 2), "2017", huge),
      record(std::string("a,\"\0", 4), "2017-09-30", "B", "2017", huge),
      record("x", longDate, "C", "2017", "0." + std::string(1000, '3'), tooHuge),
  };
  // In GBK the author of two high bytes still counts as a house beside B, which makes two for the
  // first code.
  const std::vector<CsvRow> table = consensusTable(records, CsvEncoding::kGbk);
  // The header, one row for the first code and two for x, whose second figure falls in 2018. The
  // checks below index the rows, so a wrong count has to end the test here.
  ASSERT_EQ(table.size(), 4u);
  // Cells are compared before any quoting, so the code must come back with its comma, quote and
  // nul byte as they were.
  EXPECT_EQ(table[1], (CsvRow{std::string("a,\"\0", 4), "2017", "2", huge + ".0000", huge + ".0000",
                              huge + ".0000", huge + ".0000", "2017-09-30"}));
  // The date is written as the record holds it, leading zeros included, not in a normalised form.
  EXPECT_EQ(table[2], (CsvRow{"x", "2017", "1", "0.3333", "0.3333", "0.3333", "0.3333", longDate}));
  EXPECT_EQ(table[3], (CsvRow{"x", "2018", "1", tooHuge + ".0000", tooHuge + ".0000",
                              tooHuge + ".0000", tooHuge + ".0000", longDate}));
}

}  // namespace
