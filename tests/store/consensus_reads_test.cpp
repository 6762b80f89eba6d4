/*
 * Stores four small runs in a temporary history database and checks what the consensus readers
 * give back from it. The fixture writes the runs through the file's path and then opens that file
 * for the tests. One test compares each run's snapshot with a separate SQL query, and the others
 * compare trends with means worked out by hand. Figures are compared as text of four decimals, so
 * the readers and the SQL must agree in rounding and in row order. Runs are named by ids 1 to 4,
 * the order in which they are stored.
 */
#include "store/consensus_reads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "store/run_store.h"
#include "support/database_rows.h"
#include "support/program_run.h"

namespace {

// The year is fixed at 2026, so eps1 is the estimate for 2026 and eps2 the one for 2027; an empty
// eps2 leaves 2027 without an estimate from this house.
CodedRecord note(const std::string& code, const std::string& date, const std::string& house,
                 const std::string& eps1, const std::string& eps2 = "") {
  return {code, {date, "点评:" + house, house, "2026", eps1, eps2, ""}};
}

// Two runs of the same asOf get the same times too, so only the order of storing tells runs 2 and
// 3 apart.
RunToStore runOn(const std::string& asOf, int windowDays) {
  RunToStore run;
  run.startedAt = asOf + "T12:00:00Z";
  run.finishedAt = asOf + "T12:01:00Z";
  run.asOf = asOf;
  run.version = "test";
  run.windowDays = windowDays;
  return run;
}

// Four runs of a window of 30 days:
//   12-01: A and B estimate 600000 (2026 and, A alone, 2027); 000002 has G;
//   12-05: C joins 600000, and G's page has gone (G still counts);
//   12-05 again, later that day: D joins;
//   12-20: A's note is older than the window now, and with it 600000's only 2027 estimate.
class ConsensusReads : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<CodedRecord> first = {note("600000", "2026-11-10", "A", "0.50", "0.70"),
                                            note("600000", "2026-11-30", "B", "0.60"),
                                            note("000002", "2026-11-30", "G", "-0.16")};
    std::vector<CodedRecord> second = first;
    // Takes out G, which therefore has to stay the last note of the first list.
    second.pop_back();
    second.push_back(note("600000", "2026-12-04", "C", "0.80"));
    std::vector<CodedRecord> third = second;
    third.push_back(note("600000", "2026-12-05", "D", "0.90"));
    store(runOn("2026-12-01", 30), first);
    store(runOn("2026-12-05", 30), second);
    store(runOn("2026-12-05", 30), third);
    // The records are those of run 3; only the day moves. Thirty days before 12-20 is 11-20, which
    // leaves out A's note of 11-10.
    store(runOn("2026-12-20", 30), third);
    std::string err;
    ASSERT_TRUE(db_.open(path_, OpenFor::kWriting, &err)) << err;
  }

  void store(const RunToStore& run, const std::vector<CodedRecord>& records) {
    std::string err;
    ASSERT_TRUE(storeRun(path_, run, records, &err)) << err;
  }

  TemporaryFolder folder_;
  // Built from folder_, so it must be declared after it; db_ comes last and is thus destroyed
  // before the folder.
  const std::string path_ = folder_.file("history.db");
  Database db_;
};

std::string figure(const std::optional<double>& value) {
  if (!value) return "NULL";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", *value);
  return text;
}

// The snapshot as the README's query of the consensus as of a run gives it.
std::vector<std::string> asOfQuery(Database& db, int64_t runId) {
  // The test of houses stands outside the subquery: a newest row with no houses hides the older
  // rows of its code and year instead of letting one of them show.
  return rowsOf(db,
                "SELECT code, fiscal_year, houses, printf('%.4f', mean), printf('%.4f', median), "
                "printf('%.4f', min), printf('%.4f', max), "
                "CASE WHEN stddev IS NULL THEN 'NULL' ELSE printf('%.4f', stddev) END, up, "
                "down, latest FROM consensus AS c "
                "WHERE run_id = (SELECT max(run_id) FROM consensus WHERE code = c.code "
                "AND fiscal_year = c.fiscal_year AND run_id <= " +
                    std::to_string(runId) + ") AND houses > 0 ORDER BY code, fiscal_year");
}

TEST_F(ConsensusReads, TheSnapshotOfEachRunIsTheDatabasesConsensusAsOfIt) {
  for (int64_t runId = 1; runId <= 4; ++runId) {
    SCOPED_TRACE(runId);
    std::vector<ConsensusRow> rows;
    std::string err;
    ASSERT_TRUE(readConsensusOfRun(db_, runId, &rows, &err)) << err;
    std::vector<std::string> shown;
    for (const ConsensusRow& r : rows) {
      shown.push_back(r.code + "|" + std::to_string(r.fiscalYear) + "|" + std::to_string(r.houses) +
                      "|" + figure(r.mean) + "|" + figure(r.median) + "|" + figure(r.min) + "|" +
                      figure(r.max) + "|" + figure(r.stddev) + "|" + std::to_string(r.up) + "|" +
                      std::to_string(r.down) + "|" + r.latest);
    }
    EXPECT_EQ(shown, asOfQuery(db_, runId));
  }
  // Fixed values as well, since the two readings above could agree and both be wrong. B, C and D
  // give (0.60 + 0.80 + 0.90) / 3 = 0.7667.
  std::vector<ConsensusRow> last;
  std::string err;
  ASSERT_TRUE(readConsensusOfRun(db_, 4, &last, &err)) << err;
  // 600000's 2027 lost its only house; G's note counts though its page has gone.
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].code, "000002");
  EXPECT_EQ(last[1].code + "/" + std::to_string(last[1].fiscalYear) + "/" +
                std::to_string(last[1].houses) + "/" + figure(last[1].mean),
            "600000/2026/3/0.7667");
}

std::vector<std::string> shownTrend(const ConsensusTrend& trend) {
  std::vector<std::string> shown;
  for (const TrendRow& row : trend.rows) {
    std::string line = row.code + " " + std::to_string(row.fiscalYear) + ":";
    for (const std::optional<double>& mean : row.means) line += " " + figure(mean);
    shown.push_back(line);
  }
  return shown;
}

TEST_F(ConsensusReads, TheTrendGivesEachCodesMeanAtEachRunDate) {
  // The codes are neither sorted nor unique: a repeated one gives its rows once, at its first
  // place, and an unknown one gives rows of NULL. Asking for 30 dates when there are three gives
  // three.
  ConsensusTrend trend;
  std::string err;
  ASSERT_TRUE(readConsensusTrend(db_, {.runId = 4, .dates = 30, .firstYear = 2026, .years = 2},
                                 {"600000", "999999", "600000", "000002"}, &trend, &err))
      << err;
  // 12-05 is the later run of that day, with D.
  EXPECT_EQ(trend.dates, (std::vector<std::string>{"2026-12-01", "2026-12-05", "2026-12-20"}));
  EXPECT_EQ(shownTrend(trend), (std::vector<std::string>{
                                   "600000 2026: 0.5500 0.7000 0.7667",
                                   "600000 2027: 0.7000 0.7000 NULL",
                                   "999999 2026: NULL NULL NULL",
                                   "999999 2027: NULL NULL NULL",
                                   "000002 2026: -0.1600 -0.1600 -0.1600",
                                   "000002 2027: NULL NULL NULL",
                               }));
}

TEST_F(ConsensusReads, TheTrendTakesTheLastDatesUpToTheRun) {
  ConsensusTrend trend;
  std::string err;
  // Run 3 has the same date but a higher id, so D's 0.90 must not count: (0.50 + 0.60 + 0.80) / 3
  // = 0.6333.
  ASSERT_TRUE(readConsensusTrend(db_, {.runId = 2, .dates = 1, .firstYear = 2026, .years = 1},
                                 {"600000"}, &trend, &err))
      << err;
  EXPECT_EQ(trend.dates, (std::vector<std::string>{"2026-12-05"}));
  EXPECT_EQ(shownTrend(trend), (std::vector<std::string>{"600000 2026: 0.6333"}));
  // The limit drops the oldest date, 12-01, and the rest stay in ascending order.
  ASSERT_TRUE(readConsensusTrend(db_, {.runId = 4, .dates = 2, .firstYear = 2027, .years = 1},
                                 {"600000"}, &trend, &err))
      << err;
  EXPECT_EQ(trend.dates, (std::vector<std::string>{"2026-12-05", "2026-12-20"}));
  EXPECT_EQ(shownTrend(trend), (std::vector<std::string>{"600000 2027: 0.7000 NULL"}));
}

}  // namespace
