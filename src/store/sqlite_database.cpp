/*
 * Runs SQL over one connection and its prepared statements, and turns SQLite's result codes into a
 * bool or a Step with a message. A statement is prepared on an open database, bound, stepped, read
 * and reset before its next use. It keeps a pointer to its Database, which must therefore stay
 * alive while it is stepped. A failed binding is held back until the next step, while a failed
 * execute, prepare or step leaves on the Database whether a lock was the cause, which
 * retryWhileBusy then reads.
 */
#include "store/sqlite_database.h"

#include <sqlite3.h>

namespace {

std::string messageOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace

// sqlite3_close_v2 accepts null, and puts the real close off while statements are not yet
// finalized, so a Statement may be destroyed after its Database.
Database::~Database() { sqlite3_close_v2(db_); }

bool Database::open(const std::string& path, OpenFor openFor, std::string* err,
                    int busyTimeoutMillis) {
  sqlite3_close_v2(db_);
  db_ = nullptr;
  const int flags = openFor == OpenFor::kWriting    ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                    : openFor == OpenFor::kUpdating ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READONLY;
  const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  // A failed open usually still yields a handle. It holds the message and has to be closed, so the
  // message is copied first; a null handle means there was no memory for one.
  if (result != SQLITE_OK) {
    *err = messageOf(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMillis);
  busyTimeoutMillis_ = busyTimeoutMillis;
  return true;
}

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY. Without the mask such a failure would not be tried again.
void Database::noteFailure(int result) { lastFailureBusy_ = (result & 0xff) == SQLITE_BUSY; }

// The statements run in turn up to the first that fails; outside a transaction, those before it
// stay in effect.
bool Database::execute(const char* sql, std::string* err) {
  const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (result == SQLITE_OK) return true;
  noteFailure(result);
  *err = messageOf(db_);
  return false;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

bool Statement::prepare(Database& db, std::string_view sql, std::string* err) {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
  db_ = &db;
  bindingError_ = 0;
  // The length is passed along, so sql need not end in a null character.
  const int result = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  // SQL that is empty or only a comment gives SQLITE_OK with no statement, which counts as a
  // failure here.
  if (result == SQLITE_OK && statement_) return true;
  db.noteFailure(result);
  *err = messageOf(db.handle());
  return false;
}

void Statement::noteBinding(int result) {
  if (result != SQLITE_OK && bindingError_ == 0) bindingError_ = result;
}

// A default string_view has a null data pointer, which SQLite would bind as NULL.
void Statement::bind(int index, std::string_view text) {
  // An empty text still binds a text, not a NULL.
  noteBinding(sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, std::string_view bytes) {
  // An empty BLOB still binds a BLOB, not a NULL.
  noteBinding(sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(),
                                  bytes.size(), SQLITE_TRANSIENT));
}

void Statement::bind(int index, int64_t value) {
  noteBinding(sqlite3_bind_int64(statement_, index, value));
}

void Statement::bind(int index, double value) {
  noteBinding(sqlite3_bind_double(statement_, index, value));
}

void Statement::bindNull(int index) { noteBinding(sqlite3_bind_null(statement_, index)); }

void Statement::bindOptional(int index, const std::optional<std::string>& text) {
  if (text) {
    bind(index, *text);
  } else {
    bindNull(index);
  }
}

void Statement::bindOptional(int index, const std::optional<int64_t>& value) {
  if (value) {
    bind(index, *value);
  } else {
    bindNull(index);
  }
}

void Statement::bindOptional(int index, const std::optional<double>& value) {
  if (value) {
    bind(index, *value);
  } else {
    bindNull(index);
  }
}

Step Statement::step(std::string* err) {
  // Checked before stepping, because a parameter whose binding failed would otherwise run as NULL
  // and could be stored that way.
  if (bindingError_ != 0) {
    *err = sqlite3_errstr(bindingError_);
    return Step::kFailed;
  }
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return Step::kRow;
  if (result == SQLITE_DONE) return Step::kDone;
  db_->noteFailure(result);
  *err = messageOf(db_->handle());
  return Step::kFailed;
}

// The reset comes after the step has copied its message, and on failure too, so the statement can
// be bound again either way.
bool Statement::finish(std::string* err) {
  const bool done = step(err) == Step::kDone;
  reset();
  return done;
}

void Statement::reset() {
  // sqlite3_reset returns the failure of the last step again, which step has already reported. It
  // also keeps the bindings, hence the separate call that sets them to NULL.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  bindingError_ = 0;
}

int Statement::columnCount() const { return sqlite3_column_count(statement_); }

std::string_view Statement::text(int column) const {
  // The text is fetched before its size: fetching may convert the value, and the size must be that
  // of the converted form. A NULL column gives an empty view, as an empty text does; isNull tells
  // them apart.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (!bytes) return {};
  return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::real(int column) const { return sqlite3_column_double(statement_, column); }

bool Statement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::optional<int64_t> Statement::optionalInteger(int column) const {
  // A NULL column would read as 0, like a stored zero. The type is asked first because it is no
  // longer defined once a read has converted the value.
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

std::optional<double> Statement::optionalReal(int column) const {
  if (isNull(column)) return std::nullopt;
  return real(column);
}
