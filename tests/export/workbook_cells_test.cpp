/*
 * Checks how texts and figures become typed workbook cells: first single figures and dates, then
 * whole rows of records, consensus and revisions, and last the arithmetic of a revision's change.
 * What does not qualify as a number or a date is kept as text exactly as it came, and an empty
 * text gives an empty cell. Most checks go through describe, which names a cell's type and its
 * shown value; where the stored number matters, it is compared directly.
 */
#include "export/workbook_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/described_cells.h"

namespace {

TEST(WorkbookCells, AFigureIsANumberWhereItIsAPlainDecimal) {
  struct Case {
    std::string text;
    std::string want;
  };
  // A number may have up to 15 significant digits and 30 decimals; one more of either makes it
  // text. Zeros in front are not significant, so "0.00000000000012345" counts five digits. They
  // are also not shown: "007.5" becomes 7.5.
  const Case cases[] = {
      {"0.65", "number 0.65"},
      {"12", "number 12"},
      {"-0.16", "number -0.16"},
      {"1.10", "number 1.10"},  // shown with the decimals it was written with
      {"0.6500", "number 0.6500"},
      {"007.5", "number 7.5"},
      {"-0", "number -0"},
      {"123456789012345", "number 123456789012345"},  // 15 significant digits
      {"0.00000000000012345", "number 0.00000000000012345"},
      {"0.000000000000000000000000000001", "number 0.000000000000000000000000000001"},
      {"", "empty"},
      {"1234567890123456", "text 1234567890123456"},  // more than a spreadsheet holds
      {"0.1234567890123456", "text 0.1234567890123456"},
      {"0.0000000000000000000000000000001", "text 0.0000000000000000000000000000001"},
      {"1.", "text 1."},
      {".5", "text .5"},
      {"+1", "text +1"},
      {"1e2", "text 1e2"},
      {"-", "text -"},
      {"--1", "text --1"},
      {"1.2.3", "text 1.2.3"},
      {" 1", "text  1"},
      {"0.5元", "text 0.5元"},
      {"=1+1", "text =1+1"},
      {"１", "text １"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(figureCell(c.text)), c.want);
  }
  // The shown text would hide a small error in the value, so the number itself is compared.
  EXPECT_EQ(figureCell("-0.16").number, -0.16);
}

TEST(WorkbookCells, ADateIsADateWhereItIsARealCalendarDate) {
  struct Case {
    std::string text;
    std::string want;
  };
  // Extra zeros in front are accepted and the date is shown in its padded form. The first year is
  // 1900, although calendarDate itself accepts 1899-12-31. The year of twenty nines is too large
  // for a 64-bit integer and has to end as text, not as a wrapped number.
  const Case cases[] = {
      {"2017-09-30", "date 2017-09-30"},
      {"2017-9-30", "date 2017-09-30"},
      {"02017-009-030", "date 2017-09-30"},
      {"2016-02-29", "date 2016-02-29"},
      {"2000-02-29", "date 2000-02-29"},
      {"1900-01-01", "date 1900-01-01"},
      {"9999-12-31", "date 9999-12-31"},
      {"2018-02-31", "text 2018-02-31"},
      {"2017-02-29", "text 2017-02-29"},
      {"1900-02-29", "text 1900-02-29"},
      {"2100-02-29", "text 2100-02-29"},
      {"2017-04-31", "text 2017-04-31"},
      {"2017-13-01", "text 2017-13-01"},
      {"2017-00-10", "text 2017-00-10"},
      {"2017-10-00", "text 2017-10-00"},
      {"1899-12-31", "text 1899-12-31"},
      {"10000-01-01", "text 10000-01-01"},
      {"2017-09-30-1", "text 2017-09-30-1"},
      {"2017-09", "text 2017-09"},
      {"2017--30", "text 2017--30"},
      {"2017-09-30 ", "text 2017-09-30 "},
      {"99999999999999999999-1-1", "text 99999999999999999999-1-1"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(dateOrTextCell(c.text)), c.want);
  }
}

TEST(WorkbookCells, RecordsConsensusRowsAndRevisionsGiveTheirColumnsTypes) {
  struct Case {
    std::string name;
    // Filled while the table is built, so that functions with different arguments can share one
    // loop. A conversion that throws therefore does so before SCOPED_TRACE has named its case.
    std::vector<std::string> got;
    std::vector<std::string> want;
  };
  // The year is a number only with four digits, so "17" stays text, and "=SUM(A1:A2)" is text
  // rather than a formula. The file's header passes through the same consensusCells as its rows
  // and comes out as text throughout. A ConsensusRow has three more cells between max and latest;
  // the first of them, index 7, is empty for a single house. A revision is given with its later
  // date first but shown with the earlier date and figure first: 0.5 to 0.7 is 0.2000, and 0.2 /
  // 0.5 is 40.0%.
  const Case cases[] = {
      {"a record",
       describe(recordCells(
           {"000549", {"2017-9-30", "点评:好", "甲乙证券", "2017", "0.5", "-0.16", ""}})),
       {"text 000549", "date 2017-09-30", "text 甲乙证券", "text 点评:好", "number 2017",
        "number 0.5", "number -0.16", "empty"}},
      {"a record of odd fields",
       describe(
           recordCells({"006923", {"2018-02-31", "=SUM(A1:A2)", "", "17", "1.", "a,b", "0.5元"}})),
       {"text 006923", "text 2018-02-31", "empty", "text =SUM(A1:A2)", "text 17", "text 1.",
        "text a,b", "text 0.5元"}},
      {"a consensus row",
       describe(consensusCells(
           {"000002", "2018", "2", "0.6500", "0.6500", "0.5000", "0.8000", "2017-10-08"})),
       {"text 000002", "number 2018", "number 2", "number 0.6500", "number 0.6500", "number 0.5000",
        "number 0.8000", "date 2017-10-08"}},
      {"a consensus row of the file's header",
       describe(
           consensusCells({"code", "year", "houses", "mean", "median", "min", "max", "latest"})),
       {"text code", "text year", "text houses", "text mean", "text median", "text min", "text max",
        "text latest"}},
      {"a row of the history's consensus",
       describe(consensusCells(
           ConsensusRow{"000002", 2018, 2, 0.65, 0.65, 0.5, 0.8, 0.2121, 1, 0, "2017-10-08"})),
       {"text 000002", "number 2018", "number 2", "number 0.6500", "number 0.6500", "number 0.5000",
        "number 0.8000", "number 0.2121", "number 1", "number 0", "date 2017-10-08"}},
      {"a row of the history's consensus of one house",
       {describe(consensusCells(ConsensusRow{"000002", 2018, 1, 0.5, 0.5, 0.5, 0.5, std::nullopt, 0,
                                             0, "2017-10-08"})
                     .at(7))},
       {"empty"}},
      {"a revision up",
       describe(revisionCells({"600000", "甲乙证券", 2018, "2017-10-08", "2017-09-30", "0.5", "0.7",
                               RevisionDirection::kUp})),
       {"text 600000", "text 甲乙证券", "number 2018", "date 2017-09-30", "number 0.5000",
        "date 2017-10-08", "number 0.7000", "number 0.2000", "percent 40.0%", "text 上调"}},
      {"a revision down and one the same",
       {describe(revisionCells({"1", "A", 2019, "2017-10-08", "2017-09-30", "0.5", "-0.16",
                                RevisionDirection::kDown})
                     .back()),
        describe(revisionCells({"1", "A", 2019, "2017-10-08", "2017-09-30", "0.5", "0.5",
                                RevisionDirection::kSame})
                     .back())},
       {"text 下调", "text 维持"}},
      {"a note new and one stored before",
       {describe(newNoteCell(true)), describe(newNoteCell(false))},
       {"text 是", "empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

// A revision's change is the exact difference of the figures as written, its relative change
// exact to the tenth of a percent; an earlier figure of 0 has none.
TEST(WorkbookCells, ARevisionsChangeIsExact) {
  struct Case {
    std::string earlier;
    std::string later;
    // Signed, later less earlier, and compared for equality without a tolerance.
    double change;
    std::string relative;
  };
  // The relative change is taken against the size of the earlier figure: -0.16 to 0.20 is 0.36 /
  // 0.16, or 225.0%, a rise although the start is a loss. An earlier "0" still has a change, 0.5,
  // but no percentage.
  const Case cases[] = {
      {"0.30", "0.03", -0.27, "percent -90.0%"}, {"-0.16", "0.20", 0.36, "percent 225.0%"},
      {"1.00", "1.00", 0, "percent 0.0%"},       {"0", "0.5", 0.5, "empty"},
      {"3", "1", -2, "percent -66.7%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier + " -> " + c.later);
    // The direction is left out because only cell 7, the change, and cell 8, the relative change,
    // are read here.
    const std::vector<Cell> cells =
        revisionCells({"1", "A", 2019, "2017-10-08", "2017-09-30", c.earlier, c.later});
    EXPECT_EQ(cells.at(7).number, c.change);  // the nearest double of the exact decimal
    // The change is shown with 4 decimals however few the figures were written with.
    EXPECT_EQ(cells.at(7).decimals, 4);
    EXPECT_EQ(describe(cells.at(8)), c.relative);
  }
  // The stored number is itself rounded to the tenth of a percent, not merely shown that way: 3 to
  // 1 is -2/3, kept as -0.667.
  EXPECT_EQ(relativeChangeCell("0.30", "0.03").number, -0.9);
  EXPECT_EQ(relativeChangeCell("3", "1").number, -0.667);
}

}  // namespace
