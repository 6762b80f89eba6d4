// One owner of a connection to an SQLite database and one of each prepared statement: the
// only part of the program that speaks SQLite's C interface. Values are always bound, never
// put into SQL text; a failure comes back as SQLite's own message.
//   Database db;
//   Statement count;
//   if (db.open(path, OpenFor::kReading, &err) &&
//       count.prepare(db, "SELECT count(*) FROM notes", &err) &&
//       count.step(&err) == Step::kRow) {
//     rows = count.integer(0);
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// How long a statement waits for another connection's lock before it fails with
// "database is locked".
inline constexpr int kBusyTimeoutMillis = 60'000;

// Whether a database is opened to store into, created when missing; to change, only when it is
// there; or only to read from.
enum class OpenFor { kWriting, kUpdating, kReading };

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the database file at path (text/path_text.h: UTF-8 on Windows, which SQLite turns
  // into UTF-16 as the file functions do; the bytes on Linux), for writing (reading too)
  // creating it when it is missing, for updating one that is there, or for reading only. ":memory:"
  // is a database of this connection alone. Nothing is read or written yet: a file that is not a
  // database fails at the first statement. Each statement waits up to busyTimeoutMillis for another
  // connection's lock.
  bool open(const std::string& path, OpenFor openFor, std::string* err,
            int busyTimeoutMillis = kBusyTimeoutMillis);

  // Runs SQL text of one or more statements that take no values.
  bool execute(const char* sql, std::string* err);

  sqlite3* handle() const { return db_; }
  int busyTimeoutMillis() const { return busyTimeoutMillis_; }

  // Whether the last statement that failed did so because another connection held a lock
  // (SQLite gives up at once, without the wait, where waiting could never end).
  bool lastFailureWasBusy() const { return lastFailureBusy_; }

 private:
  friend class Statement;
  void noteFailure(int result);

  sqlite3* db_ = nullptr;
  int busyTimeoutMillis_ = kBusyTimeoutMillis;
  bool lastFailureBusy_ = false;
};

enum class Step { kRow, kDone, kFailed };

class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Prepares one statement of db, to be stepped, read and reset again and again.
  bool prepare(Database& db, std::string_view sql, std::string* err);

  // Bind a value to the parameter ?index (from 1); the value is copied. A binding that fails
  // makes the next step fail with its message.
  void bind(int index, std::string_view text);
  void bindBlob(int index, std::string_view bytes);
  void bind(int index, int64_t value);
  void bind(int index, double value);
  void bindNull(int index);
  // The value, or NULL where there is none.
  void bindOptional(int index, const std::optional<std::string>& text);
  void bindOptional(int index, const std::optional<int64_t>& value);
  void bindOptional(int index, const std::optional<double>& value);

  // The next row, the end, or a failure with SQLite's message in *err.
  Step step(std::string* err);

  // Steps a statement that has no row (left) to give to its end and resets it; false where
  // it fails or gives a row after all.
  bool finish(std::string* err);

  // Ready to run again, the bindings cleared.
  void reset();

  // The columns of the current row, from 0. A text stays valid until the next step or reset;
  // a number reads as SQLite writes it as text ("0.65", "1.0").
  int columnCount() const;
  std::string_view text(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  bool isNull(int column) const;
  // None where the column is NULL.
  std::optional<int64_t> optionalInteger(int column) const;
  std::optional<double> optionalReal(int column) const;

 private:
  void noteBinding(int result);

  sqlite3_stmt* statement_ = nullptr;
  Database* db_ = nullptr;
  int bindingError_ = 0;  // the first binding that failed since the last reset
};
