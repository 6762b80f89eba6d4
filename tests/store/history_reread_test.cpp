// The history read again: runs stored under one reading of their items, then read again under
// another, give the history that the other would have built run by run; what was stored
// before items were kept stays; newer rules than the program's are refused.
#include "store/history_reread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/run_store.h"
#include "support/database_rows.h"
#include "support/program_run.h"

namespace {

// Items written here as "date|house|year|eps1|eps2" after a page's number, as a reader with
// rules of its own reads them.
using Rules = std::function<ItemReading(const std::string& item)>;

std::vector<std::string> fieldsOf(const std::string& item) {
  std::vector<std::string> fields;
  std::string text = item.substr(item.find('.') + 1);
  for (size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1)) {
    fields.push_back(text.substr(0, bar));
  }
  fields.push_back(text);
  return fields;
}

// The new rules: every item with a year of four digits is a note.
ItemReading newRules(const std::string& item) {
  const std::vector<std::string> f = fieldsOf(item);
  if (f.size() < 5 || f[2].size() != 4) return {"getYear", "no year in " + item, {}};
  return {"accepted", "", {f[0], "c " + f[0], f[1], f[2], f[3], f[4], ""}};
}

// The old: a year before 2026 is refused, and a figure of two whole digits loses the first.
ItemReading oldRules(const std::string& item) {
  ItemReading reading = newRules(item);
  if (reading.outcome != "accepted") return reading;
  if (reading.record.year < "2026") return {"getYear", "year too early in " + item, {}};
  for (std::string* eps : {&reading.record.eps1, &reading.record.eps2}) {
    if (eps->size() > 1 && (*eps)[0] != '0' && (*eps)[1] != '.') eps->erase(0, 1);
  }
  return reading;
}

// A run over pages of items (code, then the items printed, each numbered by its place).
RunToStore runOf(const std::string& asOf,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& pages,
                 const Rules& rules, std::vector<CodedRecord>* records) {
  RunToStore run;
  run.startedAt = asOf + "T12:00:00Z";
  run.finishedAt = run.startedAt;
  run.asOf = asOf;
  run.version = "test";
  run.rules = 1;
  records->clear();
  for (const auto& [code, items] : pages) {
    for (size_t n = 0; n < items.size(); ++n) {
      ItemOfRun item;
      item.code = code;
      item.text = std::to_string(n + 1) + "." + items[n];
      item.position = static_cast<int64_t>(n);
      ItemReading reading = rules(item.text);
      item.outcome = reading.outcome;
      item.message = reading.message;
      if (reading.outcome == "accepted") {
        item.record = static_cast<int64_t>(records->size());
        records->push_back({code, reading.record});
      }
      run.items.push_back(item);
    }
  }
  return run;
}

// Two evenings: on the second a note is added on top of 600000's page (every number moves on),
// one of 000002's leaves it.
const std::vector<std::pair<std::string, std::vector<std::string>>> kFirstPages = {
    {"600000", {"2026-12-01|A|2026|0.50|0.60", "2026-11-20|B|2025|12.10|13.50"}},
    {"000002", {"2026-11-25|C|2026|1.10|1.20", "2026-11-02|D|2026|15.00|16.00", "junk"}}};
const std::vector<std::pair<std::string, std::vector<std::string>>> kSecondPages = {
    {"600000",
     {"2026-12-06|B|2026|13.00|14.00", "2026-12-01|A|2026|0.50|0.60",
      "2026-11-20|B|2025|12.10|13.50"}},
    {"000002", {"2026-11-25|C|2026|1.10|1.20", "junk"}}};

void storeTwoEvenings(const std::string& path, const Rules& rules) {
  std::vector<CodedRecord> records;
  std::string err;
  ASSERT_TRUE(storeRun(path, runOf("2026-12-02", kFirstPages, rules, &records), records, &err))
      << err;
  ASSERT_TRUE(storeRun(path, runOf("2026-12-07", kSecondPages, rules, &records), records, &err))
      << err;
}

// What the re-read must make of a history, but the note ids that tell rows apart.
std::vector<std::string> historyOf(const std::string& path) {
  std::vector<std::string> rows;
  for (const char* sql :
       {"SELECT code, date, house, comment, year, eps1, eps2, eps3, date_iso, first_run, "
        "last_run, page_position FROM notes ORDER BY code, date, house, year, eps1",
        "SELECT * FROM consensus ORDER BY run_id, code, fiscal_year",
        "SELECT i.code, i.text, hex(i.raw), i.first_run, i.last_run, i.outcome, i.message, "
        "n.date, n.house, n.eps1 FROM items AS i LEFT JOIN notes AS n ON n.note_id = i.note_id "
        "ORDER BY i.item_id",
        "SELECT run_id, rules FROM runs"}) {
    const std::vector<std::string> more = rowsOf(path, sql);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

RereadReport reread(const std::string& path, const Rules& rules, int version = 1,
                    std::vector<int>* tenths = nullptr) {
  Database db;
  std::string err;
  RereadReport report;
  EXPECT_TRUE(db.open(path, OpenFor::kWriting, &err)) << err;
  EXPECT_TRUE(rereadHistory(
      db, rules, version,
      [tenths](int percent) {
        if (tenths) tenths->push_back(percent);
      },
      &report, &err))
      << err;
  return report;
}

TEST(Reread, ItemsReadAgainGiveTheHistoryTheNewRulesWouldHaveBuilt) {
  TemporaryFolder folder;
  const std::string fresh = folder.file("fresh.db");
  const std::string old = folder.file("old.db");
  storeTwoEvenings(fresh, newRules);
  storeTwoEvenings(old, oldRules);
  ASSERT_NE(historyOf(old), historyOf(fresh));

  std::vector<int> tenths;
  const RereadReport report = reread(old, newRules, 1, &tenths);
  EXPECT_EQ(historyOf(old), historyOf(fresh));
  EXPECT_EQ(report.items, 6);
  // B's note of 2025 comes; D's and B's of 2026-12-06 get their whole figures.
  EXPECT_EQ(report.notesAdded, 3);
  EXPECT_EQ(report.notesRemoved, 2);
  EXPECT_EQ(report.notesChanged, 0);
  EXPECT_EQ(report.snapshots, 2);
  EXPECT_EQ(report.runsBeforeItems, 0);
  EXPECT_EQ(tenths, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

  // Read again by the same rules, nothing changes.
  const RereadReport again = reread(old, newRules);
  EXPECT_EQ(historyOf(old), historyOf(fresh));
  EXPECT_EQ(again.notesAdded + again.notesChanged + again.notesRemoved, 0);
}

// A page that prints an item twice: the item and its note keep the place where it comes first,
// and a re-read by the same rules changes nothing.
TEST(Reread, AnItemPrintedTwiceKeepsItsFirstPlace) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"600000",
       {"2026-12-01|A|2026|0.50|0.60", "2026-11-20|B|2026|0.70|0.80",
        "2026-12-01|A|2026|0.50|0.60"}}};
  std::vector<CodedRecord> records;
  std::string err;
  for (const char* day : {"2026-12-02", "2026-12-03"}) {
    RunToStore run = runOf(day, pages, newRules, &records);
    // The same item both times, whatever the page numbers it.
    run.items[2].text = run.items[0].text;
    ASSERT_TRUE(storeRun(path, run, records, &err)) << err;
  }
  EXPECT_EQ(rowsOf(path, "SELECT text, last_run FROM items ORDER BY item_id"),
            (std::vector<std::string>{"1.2026-12-01|A|2026|0.50|0.60|2",
                                      "2.2026-11-20|B|2026|0.70|0.80|2"}));
  const std::vector<std::string> stored = historyOf(path);
  EXPECT_EQ(rowsOf(path, "SELECT house, page_position FROM notes ORDER BY note_id"),
            (std::vector<std::string>{"A|0", "B|1"}));
  const RereadReport report = reread(path, newRules);
  EXPECT_EQ(report.notesAdded + report.notesChanged + report.notesRemoved, 0);
  EXPECT_EQ(historyOf(path), stored);
}

// An item keeps its row when the page's numbers move and when what follows its separator
// changes; a rejected item keeps the step and the console's line.
TEST(Reread, AnItemIsKeptOnceWithWhatTheRulesMadeOfIt) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  storeTwoEvenings(path, newRules);
  EXPECT_EQ(
      rowsOf(path,
             "SELECT code, text, first_run, last_run, outcome, message, "
             "note_id IS NOT NULL FROM items ORDER BY item_id"),
      (std::vector<std::string>{"600000|1.2026-12-01|A|2026|0.50|0.60|1|2|accepted|NULL|1",
                                "600000|2.2026-11-20|B|2025|12.10|13.50|1|2|accepted|NULL|1",
                                "000002|1.2026-11-25|C|2026|1.10|1.20|1|2|accepted|NULL|1",
                                "000002|2.2026-11-02|D|2026|15.00|16.00|1|1|accepted|NULL|1",
                                "000002|3.junk|1|2|getYear|no year in 3.junk|0",
                                "600000|1.2026-12-06|B|2026|13.00|14.00|2|2|accepted|NULL|1"}));
}

TEST(Reread, NewerRulesAreRefusedAndTheDatabaseLeftAsItWas) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  storeTwoEvenings(path, newRules);
  const std::vector<std::string> before = historyOf(path);
  Database db;
  std::string err;
  RereadReport report;
  ASSERT_TRUE(db.open(path, OpenFor::kWriting, &err)) << err;
  EXPECT_FALSE(rereadHistory(db, oldRules, 0, nullptr, &report, &err));
  EXPECT_TRUE(report.refusedNewerRules);
  EXPECT_EQ(err, "rules 1: read by newer rules than this program's, which are 0");
  EXPECT_EQ(historyOf(path), before);
}

// A file whose first runs came before items were kept: their notes and snapshots stay, the
// later ones are read again.
TEST(Reread, RunsBeforeItemsKeepTheirNotesAndSnapshots) {
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  std::string err;
  RunToStore early;
  early.startedAt = "2026-11-30T12:00:00Z";
  early.finishedAt = early.startedAt;
  early.asOf = "2026-11-30";
  early.version = "1.0.0";
  ASSERT_TRUE(
      storeRun(path, early, {{"600000", {"2026-11-10", "c", "E", "2026", "0.90", "", ""}}}, &err))
      << err;
  {
    Database db;
    ASSERT_TRUE(db.open(path, OpenFor::kWriting, &err) &&
                db.execute("UPDATE runs SET rules = NULL", &err))
        << err;
  }
  storeTwoEvenings(path, oldRules);
  const std::vector<std::string> earlySnapshot =
      rowsOf(path, "SELECT * FROM consensus WHERE run_id = 1");
  const RereadReport report = reread(path, newRules);
  EXPECT_EQ(report.runsBeforeItems, 1);
  EXPECT_EQ(report.snapshots, 2);
  EXPECT_EQ(rowsOf(path, "SELECT * FROM consensus WHERE run_id = 1"), earlySnapshot);
  EXPECT_EQ(rowsOf(path, "SELECT first_run, last_run FROM notes WHERE house = 'E'"),
            (std::vector<std::string>{"1|1"}));
  EXPECT_EQ(rowsOf(path, "SELECT run_id, rules FROM runs"),
            (std::vector<std::string>{"1|NULL", "2|1", "3|1"}));
}

}  // namespace
