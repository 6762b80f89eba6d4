/*
 * Checks the layout of the history database: what a new file gets, which files are refused, what
 * the SQL views accept, and how a file of layout 1 is brought up to layout 3. Storing a run is
 * what sets this off: storeRun takes a path, storeRunIn a database that is already open, and
 * either may be the first to lay out the tables. The tests then read the result back as rows of
 * text joined by bars. The last test builds an old file by stopping migrateHistory at layout 1, so
 * the order there matters: past snapshots are read first, and only then does a fourth run move the
 * file on.
 */
#include "store/history_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/csv_file.h"
#include "export/decimal_figures.h"
#include "export/field_values.h"
#include "store/run_store.h"
#include "support/database_rows.h"
#include "support/program_run.h"

namespace {

using namespace std::string_literals;

// Only the times, the date and the version are set. Counts, window and rules keep the defaults of
// RunToStore, which is why the fourth run of the migration test shows a window of 180 days without
// asking for one.
RunToStore runOn(const std::string& asOf) {
  RunToStore run;
  run.startedAt = asOf + "T01:52:03Z";
  run.finishedAt = run.startedAt;
  run.asOf = asOf;
  run.version = "1.0.0";
  return run;
}

// An empty list of records is enough here, because the layout is made whether or not the run has
// notes to store.
TEST(History, ANewFileGetsTheLayoutItsVersionAndAWriteAheadLog) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  std::string err;
  ASSERT_TRUE(storeRun(path, runOn("2026-12-24"), {}, &err)) << err;
  // The layout number is also written into the refusal cases below, where 4 stands for a newer
  // file and the message says that the program knows 3. A new layout has to move all of these
  // together.
  EXPECT_EQ(rowsOf(path, "PRAGMA user_version"), (std::vector<std::string>{"3"}));
  // Write-ahead logging is recorded in the file itself, so the separate connection that reads it
  // here sees the mode that storeRun left behind.
  EXPECT_EQ(rowsOf(path, "PRAGMA journal_mode"), (std::vector<std::string>{"wal"}));
  // SQLite keeps names beginning with sqlite_ for its own objects, such as automatic indexes, so
  // they are left out. The type is compared as well as the name: items is a view over stored
  // tables, and a table of that name would fail.
  EXPECT_EQ(rowsOf(path,
                   "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' "
                   "ORDER BY name"),
            (std::vector<std::string>{"table|consensus", "view|consensus_latest", "view|estimates",
                                      "table|item_state", "table|item_text", "view|items",
                                      "table|notes", "index|notes_by_date", "table|page_digests",
                                      "table|pages", "view|revisions", "table|runs"}));
  // Columns users' queries name.
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('runs')"),
            (std::vector<std::string>{"run_id,started_at,finished_at,as_of,codes,pages_downloaded,"
                                      "pages_failed,notes_accepted,notes_rejected,notes_new,"
                                      "version,window_days,rules"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('notes')"),
            (std::vector<std::string>{"note_id,code,date,house,comment,year,eps1,eps2,eps3,"
                                      "date_iso,first_run,last_run,page_position"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('consensus')"),
            (std::vector<std::string>{"run_id,as_of,code,fiscal_year,houses,mean,median,min,max,"
                                      "stddev,up,down,latest"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('pages')"),
            (std::vector<std::string>{"run_id,code,outcome,notes_accepted,notes_rejected,"
                                      "notes_new"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('items')"),
            (std::vector<std::string>{"item_id,code,text,raw,first_run,last_run,outcome,message,"
                                      "note_id"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('estimates')"),
            (std::vector<std::string>{"note_id,code,house,date_iso,fiscal_year,eps"}));
  EXPECT_EQ(rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('revisions')"),
            (std::vector<std::string>{"code,house,fiscal_year,date_iso,eps,prev_date_iso,prev_eps,"
                                      "change,direction,note_id,prev_note_id"}));
  EXPECT_EQ(
      rowsOf(path, "SELECT group_concat(name, ',') FROM pragma_table_info('consensus_latest')"),
      (std::vector<std::string>{"run_id,as_of,code,fiscal_year,houses,mean,median,min,max,"
                                "stddev,up,down,latest"}));
}

// Files that the run must not touch: each keeps its bytes, and the message says why.
TEST(History, AFileItCannotUseIsLeftAsItWas) {
  TemporaryFolder folder;
  struct Case {
    std::string name;
    std::string sql;  // makes the file with the sqlite3 interface; empty: bytes below
    std::string bytes;
    std::string message;
  };
  // SQLite gives a database user_version 0 until something sets it, so 0 alone cannot tell a new
  // file from another program's. The tables already in it decide: the third case has version 0 and
  // a notes table, and must be refused although that name is also one of ours.
  const Case cases[] = {
      {"not a database", "", "a code list, not a database\r\n600000\r\n" + std::string(5000, 'x'),
       "file is not a database"},
      {"a newer version", "PRAGMA user_version = 4; CREATE TABLE runs (run_id INTEGER);", "",
       "user_version 4: made by a newer version of the program, which knows 3"},
      {"another program's tables", "CREATE TABLE notes (id INTEGER); INSERT INTO notes VALUES (7);",
       "", "user_version 0 but tables in it: the database of another program"},
  };
  // The case's name is also its file name, so names must differ from one another and be valid in a
  // path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(c.name + ".db");
    if (c.sql.empty()) {
      writeBytes(path, c.bytes);
    } else {
      // The maker lives only inside this block, so it is gone before the bytes are read and before
      // storeRun opens the same file.
      Database maker;
      std::string err;
      ASSERT_TRUE(maker.open(path, OpenFor::kWriting, &err) && maker.execute(c.sql.c_str(), &err))
          << err;
    }
    // Comparing whole files catches more than changed tables: switching a database to write-ahead
    // logging alters its header, so the refusal has to come before that switch.
    const std::string before = readBytes(path);
    std::string err;
    EXPECT_FALSE(storeRun(path, runOn("2026-12-24"), {}, &err));
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(readBytes(path), before);
    // The text is what readBytes gives for a file that does not exist; a refused database must not
    // gain a log beside it either.
    EXPECT_EQ(readBytes(path + "-wal"), "<missing>");
  }
}

// SQLite creates a missing file but not a missing folder, and the message expected is its own text
// for a file that it cannot open.
TEST(History, AFolderThatIsMissingIsReported) {
  TemporaryFolder folder;
  std::string err;
  EXPECT_FALSE(storeRun(folder.file("missing/history.db"), runOn("2026-12-24"), {}, &err));
  EXPECT_EQ(err, "unable to open database file");
}

// The view's test of a plain decimal, written in SQL for every reader of the file, is the
// consensus file's.
TEST(History, TheEstimatesViewTakesThePlainDecimalsOfTheConsensusFile) {
  // The s suffix keeps zero bytes inside a string, where a plain literal would end at the first
  // one. An octal escape takes up to three digits, so "\0001" is a zero byte and then the digit 1,
  // and "1.\0" is split from "5" to keep the 5 out of the escape. The figure with 400 zeros is
  // beyond the range of a double.
  const std::string figures[] = {"0.5",
                                 "12",
                                 "-0.16",
                                 "-12.50",
                                 "0",
                                 "-0",
                                 "007.10",
                                 "",
                                 "-",
                                 ".",
                                 "1.",
                                 ".5",
                                 "-.5",
                                 "+1",
                                 "1e2",
                                 " 0.7",
                                 "0.7 ",
                                 "0.6.1",
                                 "--1",
                                 "1-",
                                 "0x1",
                                 "0.5元",
                                 "１",
                                 "-0.16-",
                                 "1\0"s,
                                 "\0001"s,
                                 "1.\0"
                                 "5"s,
                                 "0.5\xC4",
                                 "1" + std::string(400, '0'),
                                 "0." + std::string(400, '3')};
  Database db;
  std::string err;
  ASSERT_TRUE(db.open(":memory:", OpenFor::kWriting, &err)) << err;
  std::vector<CodedRecord> records;
  // Each figure gets a house of its own, numbered by the records already in the list: the first is
  // A0, the second A1. The loop below finds a figure's row by that number, so these records must
  // come before the others.
  for (const std::string& figure : figures) {
    records.push_back(
        {"600000",
         {"2026-12-01", "c", "A" + std::to_string(records.size()), "2026", figure, "", ""}});
  }
  // The figure 0.5 is a plain decimal in all four, so only the year can keep them out of the view:
  // a zero byte after it, three digits, five digits, and full-width digits.
  records.push_back({"600000", {"2026-12-01", "c", "year", "2026\0"s, "0.5", "", ""}});
  records.push_back({"600000", {"2026-12-01", "c", "year", "202", "0.5", "", ""}});
  records.push_back({"600000", {"2026-12-01", "c", "year", "20261", "0.5", "", ""}});
  records.push_back({"600000", {"2026-12-01", "c", "year", "２０２６", "0.5", "", ""}});
  ASSERT_TRUE(storeRunIn(db, runOn("2026-12-24"), records, &err)) << err;
  for (size_t i = 0; i < std::size(figures); ++i) {
    SCOPED_TRACE("figure " + std::to_string(i));
    // The second and third figures are empty, so a house has one row at most and the count says
    // whether its figure was taken.
    const std::vector<std::string> got =
        rowsOf(db, "SELECT count(*) FROM estimates WHERE house = 'A" + std::to_string(i) + "'");
    // The expected answer is worked out from the text as the file would hold it, not from the raw
    // bytes, since the conversion can change them. A cut character at the end, as in "0.5\xC4", is
    // dropped, which leaves a plain 0.5.
    const bool plain = plainDecimal(fileText(figures[i], CsvEncoding::kUtf8WithMark)).has_value();
    EXPECT_EQ(got, (std::vector<std::string>{plain ? "1" : "0"}));
  }
  EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM estimates WHERE house = 'year'"),
            (std::vector<std::string>{"0"}));
}

// The consensus as of a run, as the README's query reads it: each group's newest row at or
// before the run, but for groups whose newest row has no houses.
std::vector<std::string> consensusAsOf(Database& db, int run) {
  // The test for houses stands outside the subquery on purpose. A row with 0 houses marks the end
  // of a group: as of run 2 the newest row of 600000/2027 is such a mark, so the group is left
  // out. Inside the subquery, the test would pass over the mark and bring back the row of run 1.
  return rowsOf(db,
                "SELECT code, fiscal_year, houses, mean, median, min, max, stddev, up, down, "
                "latest FROM consensus AS c WHERE run_id = (SELECT max(run_id) FROM consensus "
                "WHERE code = c.code AND fiscal_year = c.fiscal_year AND run_id <= " +
                    std::to_string(run) + ") AND houses > 0 ORDER BY code, fiscal_year");
}

// A file of the layout before this one, with what its runs stored: three evenings in which
// 600000/2026 stays the same and then changes, 600000/2027 leaves after the first, 000002/2026
// is missing from the second and back on the third; A's note of 2026-11-20 was stored again on
// the second evening because its comment ran into the next note's number.
constexpr const char* kVersion1Rows = R"sql(
INSERT INTO runs VALUES
  (1, '2026-12-01T12:00:00Z', '2026-12-01T12:01:00Z', '2026-12-01', 2, 2, 0, 4, 0, 4, '1.0.0'),
  (2, '2026-12-02T12:00:00Z', '2026-12-02T12:01:00Z', '2026-12-02', 2, 2, 0, 4, 0, 1, '1.0.0'),
  (3, '2026-12-03T12:00:00Z', '2026-12-03T12:01:00Z', '2026-12-03', 2, 2, 0, 5, 0, 0, '1.0.0');
INSERT INTO notes VALUES
  (1, '600000', '2026-11-20', 'A', 'good', '2026', '0.50', '0.60', '', '2026-11-20', 1, 1),
  (2, '600000', '2026-11-25', 'B', 'good', '2026', '0.60', '', '', '2026-11-25', 1, 3),
  (3, '000002', '2026-11-26', 'C', 'good', '2026', '1.00', '', '', '2026-11-26', 1, 3),
  (4, '000002', '2026-11-30', '', 'good', '2026', '1.20', '', '', '2026-11-30', 1, 3),
  (5, '600000', '2026-11-20', 'A', 'good12.', '2026', '0.50', '0.60', '', '2026-11-20', 2, 3);
INSERT INTO consensus VALUES
  (1, '2026-12-01', '000002', 2026, 2, 1.1, 1.1, 1.0, 1.2, 0.1414, 0, 0, '2026-11-30'),
  (1, '2026-12-01', '600000', 2026, 2, 0.55, 0.55, 0.5, 0.6, 0.0707, 0, 0, '2026-11-25'),
  (1, '2026-12-01', '600000', 2027, 1, 0.6, 0.6, 0.6, 0.6, NULL, 0, 0, '2026-11-20'),
  (2, '2026-12-02', '600000', 2026, 2, 0.55, 0.55, 0.5, 0.6, 0.0707, 0, 0, '2026-11-25'),
  (3, '2026-12-03', '000002', 2026, 2, 1.1, 1.1, 1.0, 1.2, 0.1414, 0, 0, '2026-11-30'),
  (3, '2026-12-03', '600000', 2026, 3, 0.6, 0.6, 0.5, 0.7, 0.1, 1, 0, '2026-12-02');
)sql";

TEST(History, AVersion1FileMovesOnWithEveryPastSnapshotAsItWas) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  std::vector<std::vector<std::string>> snapshots;
  {
    Database made;
    std::string err;
    // The last argument stops the migration at layout 1, so that the rows can be inserted in the
    // shape that layout had.
    ASSERT_TRUE(made.open(path, OpenFor::kWriting, &err) && migrateHistory(made, &err, 1) &&
                made.execute(kVersion1Rows, &err))
        << err;
    ASSERT_EQ(rowsOf(made, "PRAGMA user_version"), (std::vector<std::string>{"1"}));
    for (int run = 1; run <= 3; ++run) {
      // Layout 1 holds a row for each group in each run, so one run_id gives the whole snapshot.
      // run_id and as_of are not selected, because a compact row that still holds keeps those of
      // the run that wrote it.
      snapshots.push_back(rowsOf(made,
                                 "SELECT code, fiscal_year, houses, mean, median, min, max, "
                                 "stddev, up, down, latest FROM consensus WHERE run_id = " +
                                     std::to_string(run) + " ORDER BY code, fiscal_year"));
    }
  }

  RunToStore fourth = runOn("2026-12-04");
  // Both records repeat notes already in the old file, so the run must count no new ones. Of the
  // two, only C's has a house: 000002/2026 falls from two houses with mean 1.1 to one with mean
  // 1.0.
  const std::vector<CodedRecord> records = {
      {"000002", {"2026-11-30", "good", "", "2026", "1.20", "", ""}},
      {"000002", {"2026-11-26", "good", "C", "2026", "1.00", "", ""}}};
  std::string err;
  // This one call both moves the file to the current layout and stores the fourth run on top of
  // it.
  ASSERT_TRUE(storeRun(path, fourth, records, &err)) << err;

  Database db;
  ASSERT_TRUE(db.open(path, OpenFor::kReading, &err)) << err;
  EXPECT_EQ(rowsOf(db, "PRAGMA user_version"), (std::vector<std::string>{"3"}));
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("as of run " + std::to_string(run));
    EXPECT_EQ(consensusAsOf(db, run), snapshots[run - 1]);
  }
  // The compact rows: 600000/2026 unchanged on the second evening, 600000/2027 and
  // 000002/2026 missing from it.
  EXPECT_EQ(rowsOf(db,
                   "SELECT run_id, as_of, code, fiscal_year, houses, latest FROM consensus "
                   "WHERE run_id <= 3 ORDER BY run_id, code, fiscal_year"),
            (std::vector<std::string>{
                "1|2026-12-01|000002|2026|2|2026-11-30", "1|2026-12-01|600000|2026|2|2026-11-25",
                "1|2026-12-01|600000|2027|1|2026-11-20", "2|2026-12-02|000002|2026|0|NULL",
                "2|2026-12-02|600000|2027|0|NULL", "3|2026-12-03|000002|2026|2|2026-11-30",
                "3|2026-12-03|600000|2026|3|2026-12-02"}));
  // A's note is one row: its first run, its last, the comment it was seen with last.
  EXPECT_EQ(rowsOf(db,
                   "SELECT note_id, house, comment, first_run, last_run FROM notes "
                   "WHERE code = '600000' ORDER BY note_id"),
            (std::vector<std::string>{"1|A|good12.|1|3", "2|B|good|1|3"}));
  // Runs from layout 1 have no window recorded, so theirs is NULL rather than a guessed 180. Their
  // counts stay as written: run 2 still says 1 new note, although that note has since been merged
  // into A's first row.
  EXPECT_EQ(rowsOf(db, "SELECT run_id, window_days, notes_new FROM runs"),
            (std::vector<std::string>{"1|NULL|4", "2|NULL|1", "3|NULL|0", "4|180|0"}));
  // The fourth evening counts from the merged notes, the note without a house no more.
  EXPECT_EQ(rowsOf(db,
                   "SELECT code, fiscal_year, houses, mean, up, down, latest FROM consensus "
                   "WHERE run_id = 4 ORDER BY code, fiscal_year"),
            (std::vector<std::string>{"000002|2026|1|1.0|0|0|2026-11-26",
                                      "600000|2026|2|0.55|0|0|2026-11-25",
                                      "600000|2027|1|0.6|0|0|2026-11-20"}));
  // The migration merges notes and drops snapshot rows, so the file's structure and indexes are
  // checked at the end; SQLite answers with the single row ok when it finds nothing wrong.
  EXPECT_EQ(rowsOf(db, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
}

}  // namespace
