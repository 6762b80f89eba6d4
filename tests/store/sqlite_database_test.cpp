/*
 * Drives Database and Statement against an in-memory SQLite database that each test opens afresh,
 * so the tests share no rows. The first writes awkward values through one bound parameter and
 * reads them back in turn; the second provokes failures and compares the text left in err.
 */
#include "store/sqlite_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Statement, BoundValuesReadBackAsTheyWere) {
  Database db;
  Statement insert;
  Statement select;
  std::string err;
  // The table has to exist before the two prepares, since SQLite resolves table names while
  // compiling. Column v has no declared type, so SQLite stores each value without converting it.
  ASSERT_TRUE(db.open(":memory:", OpenFor::kWriting, &err) &&
              db.execute("CREATE TABLE t (v)", &err) &&
              insert.prepare(db, "INSERT INTO t VALUES (?1)", &err) &&
              select.prepare(db, "SELECT v, typeof(v) FROM t", &err))
      << err;
  const std::string texts[] = {"", "a\0b"s, "x'); DROP TABLE t; --", std::string(100000, 'z')};
  for (const std::string& text : texts) {
    insert.bind(1, text);
    ASSERT_EQ(insert.step(&err), Step::kDone) << err;
    // SQLite refuses new bindings on a statement that has been stepped and not yet reset.
    insert.reset();
  }
  insert.bind(1, std::numeric_limits<int64_t>::min());
  ASSERT_EQ(insert.step(&err), Step::kDone) << err;
  insert.reset();
  insert.bind(1, -std::numeric_limits<double>::infinity());
  ASSERT_EQ(insert.step(&err), Step::kDone) << err;
  insert.reset();
  insert.bindNull(1);
  ASSERT_EQ(insert.step(&err), Step::kDone) << err;

  for (const std::string& text : texts) {
    ASSERT_EQ(select.step(&err), Step::kRow) << err;
    EXPECT_EQ(select.text(0), text);
    EXPECT_EQ(select.text(1), "text");
  }
  ASSERT_EQ(select.step(&err), Step::kRow);
  EXPECT_EQ(select.integer(0), std::numeric_limits<int64_t>::min());
  ASSERT_EQ(select.step(&err), Step::kRow);
  EXPECT_EQ(select.real(0), -std::numeric_limits<double>::infinity());
  ASSERT_EQ(select.step(&err), Step::kRow);
  EXPECT_TRUE(select.isNull(0));
  EXPECT_EQ(select.step(&err), Step::kDone);
}

TEST(Statement, FailuresCarrySqlitesMessage) {
  Database db;
  Statement statement;
  std::string err;
  ASSERT_TRUE(db.open(":memory:", OpenFor::kWriting, &err)) << err;
  EXPECT_FALSE(statement.prepare(db, "SELECT * FROM nowhere", &err));
  EXPECT_EQ(err, "no such table: nowhere");
  // The CREATE succeeds, so the message comes from the second statement of the string.
  EXPECT_FALSE(db.execute("CREATE TABLE t (v NOT NULL); INSERT INTO t VALUES (NULL)", &err));
  EXPECT_EQ(err, "NOT NULL constraint failed: t.v");
  ASSERT_TRUE(statement.prepare(db, "SELECT ?1", &err)) << err;
  // The statement has one parameter, so index 2 does not exist; the failed bind surfaces at the
  // next step.
  statement.bind(2, int64_t{1});
  EXPECT_EQ(statement.step(&err), Step::kFailed);
  EXPECT_EQ(err, "column index out of range");
}

}  // namespace
