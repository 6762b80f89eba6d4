// The history database as runs write it. In process, over a loopback server whose pages
// change between two runs and a clock the test sets: exactly the rows of the runs, the notes,
// the consensus snapshots and the revisions. End to end, the built program: a reader holding
// the database does not keep a run from storing, a run ended by force leaves a sound database
// with the whole run or nothing of it, and a database that cannot be written is reported,
// left as it was and makes the exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decode/decode_outcome.h"
#include "driver/batch_run.h"
#include "driver/settings.h"
#include "store/sqlite_database.h"
#include "support/csv_reader.h"
#include "support/database_rows.h"
#include "support/loopback_server.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "support/scoped_variable.h"
#include "support/sleep_millis.h"
#include "text/text_file.h"

namespace {

// A research note on 600000 (丙丁科技), 600001 (丙丁电气) or 000002 (甲乙电子) with its figures
// for the two years from `first` on, its comment beginning with `words`.
std::string note(const std::string& date, const std::string& house, const std::string& code,
                 const std::string& eps1, const std::string& eps2,
                 const std::string& first = "2019", const std::string& words = "业绩稳健") {
  const std::string stock = code == "600000"   ? "丙丁科技"
                            : code == "600001" ? "丙丁电气"
                                               : "甲乙电子";
  const std::string second = std::to_string(std::stoi(first) + 1);
  return "1.业内点评】【" + date + "】【出处】" + house + stock + "(" + code + ")点评:" + words +
         "，预计" + first + "-" + second + "年EPS分别为" + eps1 + "元、" + eps2 +
         "元，维持买入评级";
}

const std::string kWebNote =
    "2.业内点评】【2019-08-25】【出处】戊己财经网丙丁科技(600000)中报业绩符合预期，预计2019-2020年"
    "EPS为0.45元、0.62元";

// The notes numbered by their place on the page, as the server numbers them.
std::string servedPage(const std::vector<std::string>& notes) {
  std::string body = "<html><body><br>";
  for (size_t n = 0; n < notes.size(); ++n) {
    body += std::to_string(n + 1) + notes[n].substr(notes[n].find('.')) + "<br>" + kSeparatorLine +
            "<br>";
  }
  return body + "</body></html>";
}

// The rows as the database holds them, in UTF-8, from rows written here in GBK.
std::vector<std::string> inUtf8(const std::vector<std::string>& rows) {
  std::vector<std::string> converted;
  for (const std::string& row : rows) converted.push_back(gbkToUtf8(row));
  return converted;
}

// Gives the start on its first call and the end after it, both with the local date.
WallClock clockOf(const std::string& startUtc, const std::string& endUtc,
                  const std::string& localDate) {
  auto calls = std::make_shared<int>(0);
  return [=] { return WallTime{(*calls)++ == 0 ? startUtc : endUtc, localDate}; };
}

// Two evenings over the same server. The first: 甲乙证券 and 壬癸证券 on 600000, 子丑证券
// too long ago for the window, a web source that is rejected; 寅卯证券 on 000002 and 午未证券
// with two notes of one day, the one printed first the later; 申酉证券 on 600001 for 2021 and
// 2022 on the window's second day, 戌亥证券 for 2019 and 2020; 300001 unknown to the server.
// Four days later 甲乙证券 has raised both years (its earlier note's comment reads otherwise
// now), 壬癸证券 cut 2019 and kept 2020, 子丑证券's note has left the page, 辰巳证券 has come
// to 000002; 600001's page cannot be had (its page of the first evening is read again), and
// 申酉证券's note has left the window.
class HistoryRun : public testing::Test {
 protected:
  HistoryRun()
      : server_([this](const std::string& head) {
          std::lock_guard<std::mutex> lock(mutex_);
          const auto found = pages_.find(requestedCode(head));
          return found == pages_.end() ? notFoundReply() : pageReply(found->second);
        }) {
    writeBytes(folder_.file("codes.txt"), "600000\r\n000002\r\n600001\r\n300001\r\n");
  }

  void serve(std::map<std::string, std::string> pages) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_ = std::move(pages);
  }

  Settings settings() const {
    Settings settings;
    settings.codeListPath = folder_.file("codes.txt");
    settings.pageFilePrefix = folder_.file("stk");
    settings.host = server_.host();
    settings.jobs = 1;
    settings.retries = 0;
    settings.historyPath = database_;
    settings.consensusFilePath = folder_.file("consensus.csv");
    settings.keyWait = KeyWait::kSkip;
    return settings;
  }

  void runOn(const WallClock& clock) {
    testing::internal::CaptureStdout();
    const int status = runBatch(settings(), clock);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.find("未能写入"), std::string::npos) << gbkToUtf8(output);
  }

  std::vector<std::string> rows(const std::string& sql) { return rowsOf(database_, sql); }

  // The consensus file's rows of a code but for the column latest, each its fields joined
  // by "|".
  std::vector<std::string> consensusFileRows(const std::string& code) {
    std::vector<std::vector<std::string>> file;
    EXPECT_TRUE(readCsv(readBytes(folder_.file("consensus.csv")).substr(3), &file));
    std::vector<std::string> found;
    for (const std::vector<std::string>& row : file) {
      if (row[0] != code) continue;
      std::string line = row[0];
      for (size_t column = 1; column < 7; ++column) line += "|" + row[column];
      found.push_back(line);
    }
    return found;
  }

  // The same columns of the database's consensus rows of a run and code.
  std::vector<std::string> consensusRowsOf(int run, const std::string& code) {
    return rows(
        "SELECT code, fiscal_year, houses, printf('%.4f', mean), printf('%.4f', median), "
        "printf('%.4f', min), printf('%.4f', max) FROM consensus WHERE run_id = " +
        std::to_string(run) + " AND code = '" + code + "' ORDER BY fiscal_year");
  }

  ScopedVariable noProxy_{"no_proxy", "127.0.0.1"};
  TemporaryFolder folder_;
  const std::string database_ = folder_.file("history.db");
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  LoopbackServer server_;
};

TEST_F(HistoryRun, TwoRunsOverChangingPagesGiveExactlyTheirRows) {
  const std::string raise = note("2019-09-25", "甲乙证券", "600000", "0.55", "0.75");
  const std::string cut = note("2019-09-27", "壬癸证券", "600000", "0.58", "0.80");
  const std::string first = note("2019-08-21", "甲乙证券", "600000", "0.50", "0.70");
  const std::string firstReworded =
      note("2019-08-21", "甲乙证券", "600000", "0.50", "0.70", "2019", "业绩稳定");
  const std::string second = note("2019-08-26", "壬癸证券", "600000", "0.60", "0.80");
  const std::string old = note("2019-01-05", "子丑证券", "600000", "0.40", "0.45");
  const std::string other = note("2019-09-10", "寅卯证券", "000002", "1.10", "1.30");
  const std::string sameDayLater = note("2019-09-20", "午未证券", "000002", "1.25", "1.45");
  const std::string sameDayEarlier = note("2019-09-20", "午未证券", "000002", "1.21", "1.41");
  const std::string added = note("2019-09-28", "辰巳证券", "000002", "1.20", "1.40");
  const std::string leaving = note("2019-04-05", "申酉证券", "600001", "0.90", "1.00", "2021");
  const std::string staying = note("2019-09-01", "戌亥证券", "600001", "0.30", "0.35");

  serve({{"600000", servedPage({first, second, old, kWebNote})},
         {"000002", servedPage({sameDayLater, sameDayEarlier, other})},
         {"600001", servedPage({leaving, staying})}});
  // In China 16:30 UTC is already the next day.
  runOn(clockOf("2019-09-30T16:30:00Z", "2019-09-30T16:30:07Z", "2019-10-01"));
  // The consensus file and the database take the same note of 午未证券's two.
  EXPECT_EQ(consensusFileRows("000002"), consensusRowsOf(1, "000002"));
  serve({{"600000", servedPage({raise, cut, firstReworded, second, kWebNote})},
         {"000002", servedPage({added, sameDayLater, sameDayEarlier, other})}});
  runOn(clockOf("2019-10-04T11:00:00Z", "2019-10-04T11:00:09Z", "2019-10-04"));

  EXPECT_EQ(
      rows("SELECT * FROM runs"),
      (std::vector<std::string>{
          "1|2019-09-30T16:30:00Z|2019-09-30T16:30:07Z|2019-10-01|4|3|1|8|1|8|" +
              std::string(EPSHARVEST_VERSION) + "|180|" + std::to_string(kDecodingRulesVersion),
          "2|2019-10-04T11:00:00Z|2019-10-04T11:00:09Z|2019-10-04|4|2|2|10|1|3|" +
              std::string(EPSHARVEST_VERSION) + "|180|" + std::to_string(kDecodingRulesVersion)}));
  EXPECT_EQ(rows("SELECT * FROM pages ORDER BY run_id, code"),
            (std::vector<std::string>{"1|000002|downloaded|3|0|3", "1|300001|missing|0|0|0",
                                      "1|600000|downloaded|3|1|3", "1|600001|downloaded|2|0|2",
                                      "2|000002|downloaded|4|0|1", "2|300001|missing|0|0|0",
                                      "2|600000|downloaded|4|1|2", "2|600001|earlier|2|0|0"}));
  // A note keeps its row when its comment reads otherwise, and takes the comment of the run
  // that saw it last.
  EXPECT_EQ(rows("SELECT note_id, code, date, house, year, eps1, eps2, eps3, date_iso, "
                 "first_run, last_run, page_position FROM notes"),
            inUtf8({"1|600000|2019-08-21|甲乙证券|2019|0.50|0.70||2019-08-21|1|2|2",
                    "2|600000|2019-08-26|壬癸证券|2019|0.60|0.80||2019-08-26|1|2|3",
                    "3|600000|2019-01-05|子丑证券|2019|0.40|0.45||2019-01-05|1|1|2",
                    "4|000002|2019-09-20|午未证券|2019|1.25|1.45||2019-09-20|1|2|1",
                    "5|000002|2019-09-20|午未证券|2019|1.21|1.41||2019-09-20|1|2|2",
                    "6|000002|2019-09-10|寅卯证券|2019|1.10|1.30||2019-09-10|1|2|3",
                    "7|600001|2019-04-05|申酉证券|2021|0.90|1.00||2019-04-05|1|2|0",
                    "8|600001|2019-09-01|戌亥证券|2019|0.30|0.35||2019-09-01|1|2|1",
                    "9|600000|2019-09-25|甲乙证券|2019|0.55|0.75||2019-09-25|2|2|0",
                    "10|600000|2019-09-27|壬癸证券|2019|0.58|0.80||2019-09-27|2|2|1",
                    "11|000002|2019-09-28|辰巳证券|2019|1.20|1.40||2019-09-28|2|2|0"}));
  EXPECT_EQ(rows("SELECT comment FROM notes WHERE note_id = 1"),
            inUtf8({"点评:业绩稳定，预计2019-2020年E"}));
  // The first snapshot does not count 子丑证券 (older than 180 days); of 午未证券's two notes
  // of one day the one printed first counts, raised from the other. The second stores only
  // what changed: 600001's 2019 and 2020 stay as they were, its 2021 and 2022 have no house
  // left in the window.
  EXPECT_EQ(rows("SELECT * FROM consensus ORDER BY run_id, code, fiscal_year"),
            (std::vector<std::string>{
                "1|2019-10-01|000002|2019|2|1.175|1.175|1.1|1.25|0.1061|1|0|2019-09-20",
                "1|2019-10-01|000002|2020|2|1.375|1.375|1.3|1.45|0.1061|1|0|2019-09-20",
                "1|2019-10-01|600000|2019|2|0.55|0.55|0.5|0.6|0.0707|0|0|2019-08-26",
                "1|2019-10-01|600000|2020|2|0.75|0.75|0.7|0.8|0.0707|0|0|2019-08-26",
                "1|2019-10-01|600001|2019|1|0.3|0.3|0.3|0.3|NULL|0|0|2019-09-01",
                "1|2019-10-01|600001|2020|1|0.35|0.35|0.35|0.35|NULL|0|0|2019-09-01",
                "1|2019-10-01|600001|2021|1|0.9|0.9|0.9|0.9|NULL|0|0|2019-04-05",
                "1|2019-10-01|600001|2022|1|1.0|1.0|1.0|1.0|NULL|0|0|2019-04-05",
                "2|2019-10-04|000002|2019|3|1.1833|1.2|1.1|1.25|0.0764|1|0|2019-09-28",
                "2|2019-10-04|000002|2020|3|1.3833|1.4|1.3|1.45|0.0764|1|0|2019-09-28",
                "2|2019-10-04|600000|2019|2|0.565|0.565|0.55|0.58|0.0212|1|1|2019-09-27",
                "2|2019-10-04|600000|2020|2|0.775|0.775|0.75|0.8|0.0354|1|0|2019-09-27",
                "2|2019-10-04|600001|2021|0|NULL|NULL|NULL|NULL|NULL|0|0|NULL",
                "2|2019-10-04|600001|2022|0|NULL|NULL|NULL|NULL|NULL|0|0|NULL"}));
  EXPECT_EQ(rows("SELECT run_id, code, fiscal_year FROM consensus_latest "
                 "ORDER BY code, fiscal_year"),
            (std::vector<std::string>{"2|000002|2019", "2|000002|2020", "2|600000|2019",
                                      "2|600000|2020", "1|600001|2019", "1|600001|2020"}));
  EXPECT_EQ(rows("SELECT code, house, fiscal_year, date_iso, eps, prev_date_iso, prev_eps, "
                 "round(change, 6), direction, note_id, prev_note_id FROM revisions "
                 "ORDER BY note_id, fiscal_year"),
            inUtf8({"000002|午未证券|2019|2019-09-20|1.25|2019-09-20|1.21|0.04|up|4|5",
                    "000002|午未证券|2020|2019-09-20|1.45|2019-09-20|1.41|0.04|up|4|5",
                    "600000|甲乙证券|2019|2019-09-25|0.55|2019-08-21|0.5|0.05|up|9|1",
                    "600000|甲乙证券|2020|2019-09-25|0.75|2019-08-21|0.7|0.05|up|9|1",
                    "600000|壬癸证券|2019|2019-09-27|0.58|2019-08-26|0.6|-0.02|down|10|2",
                    "600000|壬癸证券|2020|2019-09-27|0.8|2019-08-26|0.8|0.0|same|10|2"}));
  EXPECT_EQ(consensusFileRows("000002"), consensusRowsOf(2, "000002"));
  EXPECT_EQ(consensusFileRows("600000"), consensusRowsOf(2, "600000"));
  // Every item once, whatever its number on the page: the first evening's nine and the four
  // that the second brought (甲乙证券's reworded note is an item of its own); a rejected one
  // with its step and the line the console showed.
  EXPECT_EQ(rows("SELECT count(*), sum(first_run = 2), sum(last_run = 2) FROM items"),
            (std::vector<std::string>{"13|4|11"}));
  EXPECT_EQ(rows("SELECT code, outcome, message, first_run, last_run, note_id FROM items "
                 "WHERE outcome <> 'accepted'"),
            inUtf8({"600000|not_research|非研报类出处跳过!|1|2|NULL"}));
  // The two wordings of 甲乙证券's note are two items of one note.
  EXPECT_EQ(rows("SELECT first_run, last_run FROM items WHERE note_id = 1 ORDER BY item_id"),
            (std::vector<std::string>{"1|1", "2|2"}));
  EXPECT_EQ(rows("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
}

// Another program's write transaction: the run waits for it, and stores once it ends in time;
// one held longer than the wait is reported and nothing of the run is stored.
TEST_F(HistoryRun, AWriterHoldingTheLockBeyondTheWaitIsReported) {
  serve({{"600000", servedPage({note("2019-09-25", "甲乙证券", "600000", "0.55", "0.75")})}});
  runOn(clockOf("2019-10-04T11:00:00Z", "2019-10-04T11:00:09Z", "2019-10-04"));
  Database writer;
  std::string err;
  ASSERT_TRUE(writer.open(database_, OpenFor::kWriting, &err) &&
              writer.execute("BEGIN IMMEDIATE", &err))
      << err;
  Settings waiting = settings();
  waiting.historyWaitMillis = 300;
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      runBatch(waiting, clockOf("2019-10-05T11:00:00Z", "2019-10-05T11:00:09Z", "2019-10-05")), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("未能写入数据库: " + database_ +
                                                        " (database is locked)\n"),
            std::string::npos);
  EXPECT_EQ(rows("SELECT count(*) FROM runs"), (std::vector<std::string>{"1"}));

  std::thread ending([&writer] {
    sleepMillis(1500);
    std::string ignored;
    writer.execute("COMMIT", &ignored);
  });
  waiting.historyWaitMillis = 30'000;
  testing::internal::CaptureStdout();
  const int status =
      runBatch(waiting, clockOf("2019-10-06T11:00:00Z", "2019-10-06T11:00:09Z", "2019-10-06"));
  const std::string output = testing::internal::GetCapturedStdout();
  ending.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output.find("未能写入"), std::string::npos) << gbkToUtf8(output);
  EXPECT_EQ(rows("SELECT count(*) FROM runs"), (std::vector<std::string>{"2"}));
}

// The built program over page files stored by earlier runs (no server).
class HistoryProgram : public testing::Test {
 protected:
  HistoryProgram() { storePages(0); }

  // 60 codes of generated pages; the pages of every third code change with the round.
  void storePages(int round) {
    std::string codes;
    for (int n = 0; n < codeCount_; ++n) {
      const std::string code = std::to_string(600000 + n);
      codes += code + "\r\n";
      const uint64_t seed = 5000 + n + (n % 3 == 0 ? 100'000 * round : 0);
      writeBytes(folder_.file("stk" + code + ".txt"), toCrLf(generatePage(40, seed)));
    }
    writeBytes(folder_.file("codes.txt"), codes);
  }

  std::map<std::string, std::string> settings(const std::string& database) const {
    std::map<std::string, std::string> environment = {
        {"EPSHARVEST_CODES", folder_.file("codes.txt")}, {"EPSHARVEST_PAGES", folder_.file("stk")}};
    if (!database.empty()) environment["EPSHARVEST_DB"] = database;
    return environment;
  }

  ProgramRun run(const std::string& database, const ProgramStart& options = {}) const {
    return runProgram(folder_.path(), settings(database), options);
  }

  // What the console shows without a database.
  std::string plainOutput() const { return run("").output; }

  TemporaryFolder folder_;
  int codeCount_ = 60;
  const std::string database_ = folder_.file("history.db");
};

// The database's contents but for the times of the runs.
std::vector<std::string> contentsOf(const std::string& path) {
  std::vector<std::string> contents =
      rowsOf(path,
             "SELECT run_id, as_of, codes, pages_downloaded, pages_failed, notes_accepted, "
             "notes_rejected, notes_new, version FROM runs");
  for (const char* sql : {"SELECT * FROM notes", "SELECT * FROM consensus"}) {
    const std::vector<std::string> more = rowsOf(path, sql);
    contents.insert(contents.end(), more.begin(), more.end());
  }
  return contents;
}

std::string count(const std::string& path, const std::string& table) {
  const std::vector<std::string> got = rowsOf(path, "SELECT count(*) FROM " + table);
  return got.empty() ? "" : got.front();
}

TEST_F(HistoryProgram, AReaderHoldingTheDatabaseDoesNotKeepARunFromStoring) {
  const std::string plain = plainOutput();
  ProgramRun done = run(database_);
  ASSERT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output, plain);  // the console is the same with a database

  Database reader;
  std::string err;
  ASSERT_TRUE(reader.open(database_, OpenFor::kReading, &err)) << err;
  ASSERT_TRUE(reader.execute("BEGIN", &err)) << err;
  const std::vector<std::string> before = rowsOf(reader, "SELECT count(*) FROM notes");

  storePages(1);
  done = run(database_);
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output, plainOutput());
  EXPECT_EQ(rowsOf(reader, "SELECT count(*) FROM notes"), before);  // its snapshot stays
  ASSERT_TRUE(reader.execute("COMMIT", &err)) << err;
  EXPECT_EQ(rowsOf(reader, "SELECT count(*) FROM runs"), (std::vector<std::string>{"2"}));
  EXPECT_NE(rowsOf(reader, "SELECT count(*) FROM notes"), before);
  EXPECT_EQ(rowsOf(reader, "SELECT count(*) FROM notes WHERE first_run = 2"),
            rowsOf(reader, "SELECT notes_new FROM runs WHERE run_id = 2"));
}

// Ended by force at moments spread over the store, from the first sign of it (the write-ahead
// log appears) on: every time the database opens with integrity_check ok and holds the earlier
// runs alone or the whole run as well; at least the first ending comes before the commit.
TEST_F(HistoryProgram, ARunEndedByForceStoresAllOrNothing) {
  codeCount_ = 600;
  storePages(0);
  const std::string before = folder_.file("before.db");
  ASSERT_EQ(run(before).exitStatus, 0);
  storePages(1);
  const std::string whole = folder_.file("whole.db");
  std::filesystem::copy_file(nativePath(before), nativePath(whole));
  ASSERT_EQ(run(whole).exitStatus, 0);
  const std::vector<std::string> contentsBefore = contentsOf(before);
  const std::vector<std::string> contentsWhole = contentsOf(whole);
  ASSERT_NE(contentsBefore, contentsWhole);

  int endedBeforeTheCommit = 0;
  for (const long afterMillis : {0L, 5L, 20L, 50L, 100L, 200L}) {
    SCOPED_TRACE("ended " + std::to_string(afterMillis) + " ms into the store");
    for (const char* end : {"", "-wal", "-shm"})
      std::filesystem::remove(nativePath(database_ + end));
    std::filesystem::copy_file(nativePath(before), nativePath(database_));
    ProgramStart options;
    const std::filesystem::path log = nativePath(database_ + "-wal");
    options.forcedEnd = ForcedEnd{[log] { return std::filesystem::exists(log); }, afterMillis};
    const ProgramRun done = run(database_, options);
    EXPECT_EQ(rowsOf(database_, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    const std::vector<std::string> contents = contentsOf(database_);
    EXPECT_TRUE(contents == contentsBefore || contents == contentsWhole)
        << contents.size() << " rows, " << count(database_, "runs") << " runs";
    endedBeforeTheCommit += done.endedByForce && contents == contentsBefore;
  }
  EXPECT_GE(endedBeforeTheCommit, 1);
  // And the next run stores as if nothing had happened.
  ASSERT_EQ(run(database_).exitStatus, 0);
  EXPECT_EQ(rowsOf(database_, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(rowsOf(database_, "SELECT max(last_run) FROM notes"),
            rowsOf(database_, "SELECT max(run_id) FROM runs"));
}

// The line goes before the final pause, after the CSV files (written all the same), and the
// database file keeps its bytes.
TEST_F(HistoryProgram, ADatabaseThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  const std::string plain = plainOutput();
  struct Case {
    std::string name;
    std::string path;
    std::string sql;    // makes the file through SQLite first
    std::string bytes;  // or these bytes, when not empty
    std::string message;
  };
  const Case cases[] = {
      {"a folder that does not exist", folder_.file("missing/history.db"), "", "",
       "unable to open database file"},
      {"a file that is not a database", folder_.file("codes.db"), "", "600000\r\n000002\r\n",
       "file is not a database"},
      {"a database of a newer version", folder_.file("newer.db"),
       "PRAGMA user_version = 4; CREATE TABLE runs (run_id INTEGER PRIMARY KEY);", "",
       "user_version 4: made by a newer version of the program, which knows 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) writeBytes(c.path, c.bytes);
    if (!c.sql.empty()) {
      Database maker;
      std::string err;
      ASSERT_TRUE(maker.open(c.path, OpenFor::kWriting, &err) && maker.execute(c.sql.c_str(), &err))
          << err;
    }
    const std::string bytesBefore = readBytes(c.path);
    const std::string csv = folder_.file("eps.csv");
    std::filesystem::remove(nativePath(csv));
    std::map<std::string, std::string> environment = settings(c.path);
    environment["EPSHARVEST_CSV"] = csv;
    const ProgramRun done = runProgram(folder_.path(), environment);
    EXPECT_EQ(done.exitStatus, 1);
    std::string want = plain;
    want.insert(want.rfind(programLineEnds(kPauseLine)),
                programLineEnds("未能写入数据库: " + c.path + " (" + c.message + ")\n"));
    EXPECT_EQ(done.output, want);
    EXPECT_EQ(readBytes(c.path), bytesBefore);
    EXPECT_NE(readBytes(csv), "<missing>");
  }
}

// Two runs started at the same moment on a database file that does not exist yet (a scheduled
// run and one by hand): both store, one after the other, again and again.
TEST_F(HistoryProgram, TwoRunsStartedTogetherOnANewFileBothStore) {
  codeCount_ = 5;
  storePages(0);
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const std::string database = folder_.file("together" + std::to_string(attempt) + ".db");
    ProgramRun first;
    ProgramRun second;
    std::thread other([&] { second = run(database); });
    first = run(database);
    other.join();
    EXPECT_EQ(first.exitStatus, 0) << gbkToUtf8(first.output);
    EXPECT_EQ(second.exitStatus, 0) << gbkToUtf8(second.output);
    EXPECT_EQ(count(database, "runs"), "2");
  }
}

}  // namespace
