// The built program's arguments end to end: --help and --version answer and touch no file, a
// mistake gets the usage line and exit status 2, and --reread reads a history again: a history
// whose notes were read otherwise becomes the one this program's rules give, one whose rules
// are newer is refused and left as it was, and a re-read ended by force leaves the database as
// it was or wholly read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "decode/decode_outcome.h"
#include "store/sqlite_database.h"
#include "support/database_rows.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "text/text_file.h"

namespace {

const std::string kProgramVersion = EPSHARVEST_VERSION;

class RereadProgram : public testing::Test {
 protected:
  RereadProgram() {
    storePages(0);
    for (const int round : {0, 1}) {
      storePages(round);
      EXPECT_EQ(run({}).exitStatus, 0);
    }
  }

  // 60 codes of generated pages; the pages of every third code change with the round.
  void storePages(int round) {
    std::string codes;
    for (int n = 0; n < 60; ++n) {
      const std::string code = std::to_string(600000 + n);
      codes += code + "\r\n";
      const uint64_t seed = 5000 + n + (n % 3 == 0 ? 100'000 * round : 0);
      writeBytes(folder_.file("stk" + code + ".txt"), toCrLf(generatePage(40, seed)));
    }
    writeBytes(folder_.file("codes.txt"), codes);
  }

  ProgramRun run(std::vector<std::string> arguments,
                 std::map<std::string, std::string> settings = {},
                 const ProgramStart& options = {}) const {
    settings.emplace("EPSHARVEST_CODES", folder_.file("codes.txt"));
    settings.emplace("EPSHARVEST_PAGES", folder_.file("stk"));
    settings.emplace("EPSHARVEST_DB", database_);
    settings.emplace("EPSHARVEST_PAUSE", "no");
    ProgramStart start = options;
    start.arguments = std::move(arguments);
    return runProgram(folder_.path(), settings, start);
  }

  void change(const char* sql) const {
    Database db;
    std::string err;
    ASSERT_TRUE(db.open(database_, OpenFor::kWriting, &err) && db.execute(sql, &err)) << err;
  }

  TemporaryFolder folder_;
  const std::string database_ = folder_.file("history.db");
};

// The database but the ids that tell notes apart, and the runs' times.
std::vector<std::string> historyOf(const std::string& path) {
  std::vector<std::string> rows;
  for (const char* sql :
       {"SELECT run_id, as_of, notes_new, rules FROM runs",
        "SELECT code, date, house, comment, year, eps1, eps2, eps3, date_iso, first_run, "
        "last_run, page_position FROM notes ORDER BY code, date, house, year, eps1, eps2, eps3",
        "SELECT * FROM consensus ORDER BY run_id, code, fiscal_year",
        "SELECT i.item_id, i.outcome, i.message, n.house, n.eps1 FROM items AS i "
        "LEFT JOIN notes AS n ON n.note_id = i.note_id ORDER BY i.item_id"}) {
    const std::vector<std::string> more = rowsOf(path, sql);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

// The whole database, note ids too.
std::vector<std::string> contentsOf(const std::string& path) {
  std::vector<std::string> rows;
  for (const char* sql : {"SELECT * FROM runs", "SELECT * FROM notes", "SELECT * FROM consensus",
                          "SELECT * FROM item_state"}) {
    const std::vector<std::string> more = rowsOf(path, sql);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

TEST_F(RereadProgram, TheHelpAndTheVersionAnswerAndAMistakeGetsTheUsage) {
  const std::string versionLine = "epsharvest " + kProgramVersion + "，解读规则第 " +
                                  std::to_string(kDecodingRulesVersion) + " 版\n";
  const std::string otherDatabase = folder_.file("other.db");
  const std::string csv = folder_.file("eps.csv");
  const std::map<std::string, std::string> settings = {{"EPSHARVEST_DB", otherDatabase},
                                                       {"EPSHARVEST_CSV", csv}};
  ProgramRun done = run({"--version"}, settings);
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output, programLineEnds(versionLine));
  EXPECT_EQ(done.errors, "");
  done = run({"--help"}, settings);
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output.substr(0, programLineEnds(versionLine).size()),
            programLineEnds(versionLine));
  EXPECT_NE(done.output.find("EPSHARVEST_WINDOW_DAYS"), std::string::npos);
  for (const std::vector<std::string>& mistake :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--help", "--version"}, {"600000"}}) {
    SCOPED_TRACE(mistake[0]);
    done = run(mistake, settings);
    EXPECT_EQ(done.exitStatus, 2);
    EXPECT_EQ(done.output, "");
    EXPECT_EQ(done.errors, programLineEnds("用法: epsharvest [--help | --version | --reread]\n"));
  }
  // Nothing is downloaded, read or written.
  EXPECT_FALSE(std::filesystem::exists(nativePath(otherDatabase)));
  EXPECT_FALSE(std::filesystem::exists(nativePath(csv)));
}

// Notes that other rules read otherwise: figures changed, a note gone, a snapshot gone, the
// runs named by an older version. Read again, the history is the one this program stored.
TEST_F(RereadProgram, AHistoryReadOtherwiseBecomesWhatTheseRulesGive) {
  const std::vector<std::string> stored = historyOf(database_);
  change(
      "UPDATE notes SET eps1 = '9.99' WHERE note_id IN (SELECT note_id FROM notes LIMIT 5);"
      "DELETE FROM notes WHERE note_id = (SELECT max(note_id) FROM notes);"
      "DELETE FROM consensus WHERE run_id = 2;"
      "UPDATE runs SET rules = 0;");
  ASSERT_NE(historyOf(database_), stored);
  const ProgramRun done = run({"--reread"});
  EXPECT_EQ(done.exitStatus, 0) << gbkToUtf8(done.errors);
  EXPECT_EQ(done.output, "");
  EXPECT_EQ(historyOf(database_), stored);
  const std::string errors = fromCrLf(done.errors);
  const std::vector<std::string_view> lines = splitLines(errors);
  ASSERT_EQ(lines.size(), 11u) << gbkToUtf8(done.errors);
  EXPECT_EQ(lines[0], "重读进度: 10%");
  EXPECT_EQ(lines[9], "重读进度: 100%");
  EXPECT_NE(std::string(lines[10]).find(
                "研报记录新增 6 条，修改 0 条，删除 5 条；重新计算了 2 次运行的一致预期；"
                "解读规则由第 0 版改为第 " +
                std::to_string(kDecodingRulesVersion) + " 版"),
            std::string::npos)
      << gbkToUtf8(lines[10]);
}

TEST_F(RereadProgram, NewerRulesAndMissingDatabasesAreRefused) {
  change("UPDATE runs SET rules = 99");
  const std::string bytes = readBytes(database_);
  ProgramRun done = run({"--reread"});
  EXPECT_EQ(done.exitStatus, 1);
  EXPECT_EQ(done.errors, programLineEnds("未能重读数据库: " + database_ +
                                         " (rules 99: read by newer rules than this program's, "
                                         "which are " +
                                         std::to_string(kDecodingRulesVersion) + ")\n"));
  EXPECT_EQ(readBytes(database_), bytes);

  const std::string missing = folder_.file("missing.db");
  done = run({"--reread"}, {{"EPSHARVEST_DB", missing}});
  EXPECT_EQ(done.exitStatus, 1);
  EXPECT_EQ(done.errors,
            programLineEnds("未能重读数据库: " + missing + " (unable to open database file)\n"));
  EXPECT_FALSE(std::filesystem::exists(nativePath(missing)));

  done = run({"--reread"}, {{"EPSHARVEST_DB", ""}});
  EXPECT_EQ(done.exitStatus, 2);
  EXPECT_EQ(done.errors, programLineEnds("未设置历史数据库 (EPSHARVEST_DB)，无法重读\n"));
}

// Ended by force at moments spread over the re-read, from the first sign of it (the
// write-ahead log appears) on: the database opens sound and is as it was or wholly read again.
TEST_F(RereadProgram, AReReadEndedByForceLeavesTheDatabaseAsItWas) {
  change("UPDATE notes SET eps1 = '9.99' WHERE note_id IN (SELECT note_id FROM notes LIMIT 5);");
  const std::string tampered = folder_.file("tampered.db");
  std::filesystem::copy_file(nativePath(database_), nativePath(tampered));
  const std::vector<std::string> before = contentsOf(database_);
  ASSERT_EQ(run({"--reread"}).exitStatus, 0);
  const std::vector<std::string> whole = contentsOf(database_);
  ASSERT_NE(before, whole);

  int endedBefore = 0;
  for (const long afterMillis : {0L, 5L, 20L, 50L, 100L}) {
    SCOPED_TRACE("ended " + std::to_string(afterMillis) + " ms into the re-read");
    for (const char* end : {"", "-wal", "-shm"})
      std::filesystem::remove(nativePath(database_ + end));
    std::filesystem::copy_file(nativePath(tampered), nativePath(database_));
    ProgramStart options;
    const std::filesystem::path log = nativePath(database_ + "-wal");
    options.forcedEnd = ForcedEnd{[log] { return std::filesystem::exists(log); }, afterMillis};
    const ProgramRun done = run({"--reread"}, {}, options);
    EXPECT_EQ(rowsOf(database_, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    const std::vector<std::string> contents = contentsOf(database_);
    EXPECT_TRUE(contents == before || contents == whole) << contents.size() << " rows";
    endedBefore += done.endedByForce && contents == before;
  }
  EXPECT_GE(endedBefore, 1);
}

}  // namespace
