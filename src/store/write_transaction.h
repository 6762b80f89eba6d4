// Writing to the history: one BEGIN IMMEDIATE ... COMMIT, tried again while another writer
// holds the database and the wait for it lasts.
#pragma once

#include <functional>
#include <string>

#include "store/sqlite_database.h"

// BEGIN IMMEDIATE takes the write lock at once, so a writer that must wait for another waits
// before it has done anything. Rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db) : db_(db) {}
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool begin(std::string* err);
  bool commit(std::string* err);

 private:
  Database& db_;
  bool open_ = false;
};

// Runs attempt, and again after a short pause while it fails because another connection held
// the database and the database's busy timeout has not passed since the first try: SQLite gives
// up at once where two connections would wait for each other (two runs making a new file
// together, say). The result of the last try.
bool retryWhileBusy(Database& db, const std::function<bool()>& attempt);
