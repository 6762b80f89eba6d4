#include "store/run_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/recent_revisions.h"
#include "support/database_rows.h"
#include "support/program_run.h"

namespace {

CodedRecord note(const std::string& code, const std::string& date, const std::string& house,
                 const std::string& year, const std::string& eps1, const std::string& eps2 = "") {
  return {code, {date, "点评:" + house, house, year, eps1, eps2, ""}};
}

RunToStore runOn(const std::string& asOf, int notesAccepted) {
  RunToStore run;
  run.startedAt = asOf + "T01:52:03Z";
  run.finishedAt = asOf + "T01:53:10Z";
  run.asOf = asOf;
  run.counts = {.codes = 3,
                .pagesDownloaded = 2,
                .pagesFailed = 1,
                .notesAccepted = notesAccepted,
                .notesRejected = 4};
  run.version = "1.0.0";
  return run;
}

// Stored on 2026-12-24 (a window of 180 days reaches back to 2026-06-27, a recent revision is
// one dated after 2026-11-26), the houses of 600000 for 2026 are:
//   A at the window's first day (counts), B a day before it (does not),
//   C with a note after the run's date (not yet known) before one dated 2026-11-26 (not
//     recent) that raised an earlier one,
//   D cutting on 2026-11-27 (recent), E cutting on the same day as its earlier note (of two
//   notes of a day, the one printed first is the later), F keeping its figure;
// 000002 has a note without a real date, a negative figure and a figure that is no decimal.
const std::vector<CodedRecord> kFirstRun = {
    note("600000", "2026-06-27", "A", "2026", "0.50", "0.7"),
    note("600000", "2026-06-26", "B", "2026", "0.90"),
    note("600000", "2026-12-25", "C", "2026", "9.99"),
    note("600000", "2026-11-26", "C", "2026", "0.60"),
    note("600000", "2026-10-01", "C", "2026", "0.40"),
    note("600000", "2026-11-27", "D", "2026", "0.70"),
    note("600000", "2026-11-01", "D", "2026", "0.80"),
    note("600000", "2026-12-24", "E", "2026", "0.55"),
    note("600000", "2026-12-24", "E", "2026", "0.65"),
    note("600000", "2026-12-01", "F", "2026", "0.5"),
    note("600000", "2026-11-01", "F", "2026", "0.5"),
    note("000002", "2026-02-30", "G", "2026", "0.3"),
    note("000002", "2026-12-01", "G", "2026", "-0.16"),
    note("000002", "2026-12-02", "K", "2026", "1e2"),
    note("600000", "2026-06-27", "A", "2026", "0.50", "0.7"),  // printed twice
};

// A week later the page has lost A, B and F's notes and gained one of H.
std::vector<CodedRecord> secondRun() {
  std::vector<CodedRecord> records(kFirstRun.begin() + 2, kFirstRun.begin() + 9);
  records.push_back(note("600000", "2026-12-30", "H", "2026", "1.00"));
  return records;
}

class RunStore : public testing::Test {
 protected:
  void store(const RunToStore& run, const std::vector<CodedRecord>& records) {
    std::string err;
    ASSERT_TRUE(storeRun(path_, run, records, &err)) << err;
  }
  std::vector<std::string> rows(const std::string& sql) { return rowsOf(path_, sql); }

  TemporaryFolder folder_;
  const std::string path_ = folder_.file("history.db");
};

TEST_F(RunStore, TwoRunsKeepEveryNoteOnceAndASnapshotEach) {
  store(runOn("2026-12-24", 15), kFirstRun);
  store(runOn("2026-12-31", 8), secondRun());

  EXPECT_EQ(rows("SELECT * FROM runs"),
            (std::vector<std::string>{
                "1|2026-12-24T01:52:03Z|2026-12-24T01:53:10Z|2026-12-24|3|2|1|15|4|14|1.0.0|180|0",
                "2|2026-12-31T01:52:03Z|2026-12-31T01:53:10Z|2026-12-31|3|2|1|8|4|1|1.0.0|180|0"}));
  EXPECT_EQ(rows("SELECT note_id, code, date, house, year, eps1, eps2, eps3, date_iso, "
                 "first_run, last_run FROM notes"),
            (std::vector<std::string>{"1|600000|2026-06-27|A|2026|0.50|0.7||2026-06-27|1|1",
                                      "2|600000|2026-06-26|B|2026|0.90|||2026-06-26|1|1",
                                      "3|600000|2026-12-25|C|2026|9.99|||2026-12-25|1|2",
                                      "4|600000|2026-11-26|C|2026|0.60|||2026-11-26|1|2",
                                      "5|600000|2026-10-01|C|2026|0.40|||2026-10-01|1|2",
                                      "6|600000|2026-11-27|D|2026|0.70|||2026-11-27|1|2",
                                      "7|600000|2026-11-01|D|2026|0.80|||2026-11-01|1|2",
                                      "8|600000|2026-12-24|E|2026|0.55|||2026-12-24|1|2",
                                      "9|600000|2026-12-24|E|2026|0.65|||2026-12-24|1|2",
                                      "10|600000|2026-12-01|F|2026|0.5|||2026-12-01|1|1",
                                      "11|600000|2026-11-01|F|2026|0.5|||2026-11-01|1|1",
                                      "12|000002|2026-02-30|G|2026|0.3|||NULL|1|1",
                                      "13|000002|2026-12-01|G|2026|-0.16|||2026-12-01|1|1",
                                      "14|000002|2026-12-02|K|2026|1e2|||2026-12-02|1|1",
                                      "15|600000|2026-12-30|H|2026|1.00|||2026-12-30|2|2"}));
  // Each run's snapshot stays as it was on its day; the second adds rows only where a figure
  // changed: 000002 stays as it was, and 2027 has no house left in the window (A is older
  // than 2026-07-04).
  EXPECT_EQ(rows("SELECT * FROM consensus ORDER BY run_id, code, fiscal_year"),
            (std::vector<std::string>{
                "1|2026-12-24|000002|2026|1|-0.16|-0.16|-0.16|-0.16|NULL|0|0|2026-12-01",
                "1|2026-12-24|600000|2026|5|0.57|0.55|0.5|0.7|0.0837|0|2|2026-12-24",
                "1|2026-12-24|600000|2027|1|0.7|0.7|0.7|0.7|NULL|0|0|2026-06-27",
                "2|2026-12-31|600000|2026|5|2.548|0.7|0.5|9.99|4.1648|1|1|2026-12-30",
                "2|2026-12-31|600000|2027|0|NULL|NULL|NULL|NULL|NULL|0|0|NULL"}));
  EXPECT_EQ(rows("SELECT * FROM consensus_latest ORDER BY code, fiscal_year"),
            (std::vector<std::string>{
                "1|2026-12-24|000002|2026|1|-0.16|-0.16|-0.16|-0.16|NULL|0|0|2026-12-01",
                "2|2026-12-31|600000|2026|5|2.548|0.7|0.5|9.99|4.1648|1|1|2026-12-30"}));
}

// The second run says which of its records are notes that it stored first, and how many.
TEST_F(RunStore, ARunSaysWhichOfItsRecordsAreNew) {
  store(runOn("2026-12-24", 15), kFirstRun);
  Database db;
  std::string err;
  StoredRun stored;
  ASSERT_TRUE(db.open(path_, OpenFor::kWriting, &err) &&
              storeRunIn(db, runOn("2026-12-31", 8), secondRun(), &err, &stored))
      << err;
  EXPECT_EQ(stored.runId, 2);
  EXPECT_EQ(stored.notesNew, 1);
  EXPECT_EQ(stored.recordIsNew,
            (std::vector<bool>{false, false, false, false, false, false, false, true}));
}

// Items read again as they were move their last_run on, a run of them at once; one that left
// the page keeps its own, whatever its neighbours do.
TEST_F(RunStore, ItemsReadAgainMoveOnAndOnesThatLeftStay) {
  const auto runOfItems = [](const std::string& asOf, const std::vector<std::string>& texts) {
    RunToStore run = runOn(asOf, 0);
    for (size_t n = 0; n < texts.size(); ++n) {
      ItemOfRun item;
      item.code = n % 2 ? "000002" : "600000";
      item.text = texts[n];
      item.position = static_cast<int64_t>(n / 2);
      item.outcome = "getEps";
      item.message = "no EPS in " + texts[n];
      run.items.push_back(item);
    }
    return run;
  };
  // The two codes' items alternate, so that neither's ids follow one another.
  store(runOfItems("2026-12-24", {"A", "a", "B", "b", "C", "c", "D", "d"}), {});
  store(runOfItems("2026-12-25", {"A", "a", "B", "x", "X", "c", "D", "d"}), {});
  EXPECT_EQ(rows("SELECT code, text, first_run, last_run FROM items ORDER BY item_id"),
            (std::vector<std::string>{
                "600000|A|1|2", "000002|a|1|2", "600000|B|1|2", "000002|b|1|1", "600000|C|1|1",
                "000002|c|1|2", "600000|D|1|2", "000002|d|1|2", "000002|x|2|2", "600000|X|2|2"}));
  // The same pages once more: all that the second run read moves on, and nothing else.
  store(runOfItems("2026-12-26", {"A", "a", "B", "x", "X", "c", "D", "d"}), {});
  EXPECT_EQ(rows("SELECT group_concat(text || last_run, ' ') FROM items"),
            (std::vector<std::string>{"A3 a3 B3 b1 C1 c3 D3 d3 x3 X3"}));
}

// A code listed twice: the records of both its pages say that their note is new.
TEST_F(RunStore, BothPagesOfACodeListedTwiceKnowTheirNewNotes) {
  RunToStore run = runOn("2026-12-24", 2);
  const std::vector<CodedRecord> records = {note("600000", "2026-12-01", "A", "2026", "0.5"),
                                            note("600000", "2026-12-01", "A", "2026", "0.5")};
  for (int64_t record : {0, 1}) {
    ItemOfRun item;
    item.code = "600000";
    item.text = "1.A's note";
    item.outcome = "accepted";
    item.record = record;
    run.items.push_back(item);
    run.items.push_back(item);
    run.items.back().code = "000002";  // another code between the two pages
    run.items.back().record = -1;
    run.items.back().outcome = "getEps";
  }
  Database db;
  std::string err;
  StoredRun stored;
  ASSERT_TRUE(db.open(path_, OpenFor::kWriting, &err) &&
              storeRunIn(db, run, records, &err, &stored))
      << err;
  EXPECT_EQ(stored.recordIsNew, (std::vector<bool>{true, true}));
  EXPECT_EQ(stored.notesNew, 1);
}

TEST_F(RunStore, EstimatesAndRevisionsFollowEachHousesNotes) {
  store(runOn("2026-12-24", 15), kFirstRun);
  EXPECT_EQ(
      rows("SELECT * FROM estimates WHERE code = '000002' OR house = 'A' "
           "ORDER BY note_id, fiscal_year"),
      (std::vector<std::string>{"1|600000|A|2026-06-27|2026|0.5", "1|600000|A|2026-06-27|2027|0.7",
                                "13|000002|G|2026-12-01|2026|-0.16"}));
  EXPECT_EQ(
      rows("SELECT code, house, fiscal_year, date_iso, eps, prev_date_iso, prev_eps, "
           "round(change, 6), direction, note_id, prev_note_id FROM revisions "
           "ORDER BY house, date_iso, note_id"),
      (std::vector<std::string>{"600000|C|2026|2026-11-26|0.6|2026-10-01|0.4|0.2|up|4|5",
                                "600000|C|2026|2026-12-25|9.99|2026-11-26|0.6|9.39|up|3|4",
                                "600000|D|2026|2026-11-27|0.7|2026-11-01|0.8|-0.1|down|6|7",
                                "600000|E|2026|2026-12-24|0.55|2026-12-24|0.65|-0.1|down|8|9",
                                "600000|F|2026|2026-12-01|0.5|2026-11-01|0.5|0.0|same|10|11"}));

  std::vector<RevisionRow> recent;
  Database db;
  std::string err;
  ASSERT_TRUE(db.open(path_, OpenFor::kWriting, &err) &&
              readRecentRevisions(db, "2026-12-24", &recent, &err))
      << err;
  std::vector<std::string> shown;
  for (const RevisionRow& r : recent) {
    const char* direction = r.direction == RevisionDirection::kUp     ? "up"
                            : r.direction == RevisionDirection::kDown ? "down"
                                                                      : "same";
    shown.push_back(r.code + "|" + r.house + "|" + std::to_string(r.fiscalYear) + "|" + r.dateIso +
                    "|" + r.prevDateIso + "|" + direction);
  }
  // After 2026-11-26 and not after 2026-12-24, newest first.
  EXPECT_EQ(shown, (std::vector<std::string>{"600000|E|2026|2026-12-24|2026-12-24|down",
                                             "600000|F|2026|2026-12-01|2026-11-01|same",
                                             "600000|D|2026|2026-11-27|2026-11-01|down"}));
  // The figures as the notes write them: F's "0.5" twice, D's earlier "0.80".
  EXPECT_EQ(recent[1].prevFigure, "0.5");
  EXPECT_EQ(recent[1].figure, "0.5");
  EXPECT_EQ(recent[2].prevFigure, "0.80");
  EXPECT_EQ(recent[2].figure, "0.70");
}

// The window reaches back EPSHARVEST_WINDOW_DAYS days: with 30, only what is dated from
// 2026-11-24 on counts.
TEST_F(RunStore, TheWindowDecidesWhichHousesCount) {
  RunToStore run = runOn("2026-12-24", 15);
  run.windowDays = 30;
  store(run, kFirstRun);
  EXPECT_EQ(rows("SELECT code, fiscal_year, houses, mean, up, down FROM consensus"),
            (std::vector<std::string>{"000002|2026|1|-0.16|0|0", "600000|2026|4|0.5875|0|2"}));
}

// A record's fields go in as the records file writes them in UTF-8: the half of a cut
// character dropped, bytes that are not GBK as U+FFFD; an author cut after a lead byte is the
// same house as the author without it.
TEST_F(RunStore, TextIsUtf8AsTheRecordsFileWritesIt) {
  store(runOn("2026-12-24", 2), {note("600000", "2026-12-01", "甲乙证\xC8", "2026", "0.5"),
                                 note("600000", "2026-12-02", "甲乙证", "2026", "0.7"),
                                 note("600000", "2026-12-03", "\xFF", "2026", "0.9")});
  EXPECT_EQ(
      rows("SELECT house, hex(house), comment FROM notes"),
      (std::vector<std::string>{"\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81|E794B2E4B999E8AF81|"
                                "\xE7\x82\xB9\xE8\xAF\x84:\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81",
                                "\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81|E794B2E4B999E8AF81|"
                                "\xE7\x82\xB9\xE8\xAF\x84:\xE7\x94\xB2\xE4\xB9\x99\xE8\xAF\x81",
                                "\xEF\xBF\xBD|EFBFBD|\xE7\x82\xB9\xE8\xAF\x84:\xEF\xBF\xBD"}));
  EXPECT_EQ(rows("SELECT houses, mean FROM consensus"), (std::vector<std::string>{"2|0.8"}));
}

TEST_F(RunStore, AnEmptyRunStillLeavesItsRow) {
  store(runOn("2026-12-24", 0), {});
  EXPECT_EQ(rows("SELECT run_id, notes_new FROM runs"), (std::vector<std::string>{"1|0"}));
  EXPECT_EQ(rows("SELECT count(*) FROM consensus"), (std::vector<std::string>{"0"}));
}

}  // namespace
