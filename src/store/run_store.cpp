#include "store/run_store.h"

#include <array>
#include <optional>

#include "export/calendar_dates.h"
#include "export/csv_file.h"
#include "store/consensus_snapshot.h"
#include "store/history_schema.h"

namespace {

constexpr const char* kInsertRun = R"sql(
INSERT INTO runs (started_at, finished_at, as_of, codes, pages_downloaded, pages_failed,
                  notes_accepted, notes_rejected, notes_new, version)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)
RETURNING run_id
)sql";

constexpr const char* kStoreNote = R"sql(
INSERT INTO notes (code, date, house, comment, year, eps1, eps2, eps3, date_iso, first_run,
                   last_run)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)
ON CONFLICT (code, date, house, comment, year, eps1, eps2, eps3)
DO UPDATE SET last_run = excluded.last_run
)sql";

constexpr const char* kCountNewNotes = R"sql(
UPDATE runs SET notes_new = (SELECT count(*) FROM notes WHERE first_run = ?1)
WHERE run_id = ?1
RETURNING notes_new
)sql";

// BEGIN IMMEDIATE takes the write lock at once, so a run that must wait for another writer
// waits before it has done anything. Rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db) : db_(db) {}
  ~WriteTransaction() {
    std::string ignored;
    if (open_) db_.execute("ROLLBACK", &ignored);
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool begin(std::string* err) { return open_ = db_.execute("BEGIN IMMEDIATE", err); }
  bool commit(std::string* err) {
    if (!db_.execute("COMMIT", err)) return false;
    open_ = false;
    return true;
  }

 private:
  Database& db_;
  bool open_ = false;
};

bool insertRun(Database& db, const RunToStore& run, int64_t* runId, std::string* err) {
  Statement insert;
  if (!insert.prepare(db, kInsertRun, err)) return false;
  insert.bind(1, run.startedAt);
  insert.bind(2, run.finishedAt);
  insert.bind(3, run.asOf);
  insert.bind(4, run.counts.codes);
  insert.bind(5, run.counts.pagesDownloaded);
  insert.bind(6, run.counts.pagesFailed);
  insert.bind(7, run.counts.notesAccepted);
  insert.bind(8, run.counts.notesRejected);
  insert.bind(9, run.version);
  if (insert.step(err) != Step::kRow) return false;
  *runId = insert.integer(0);
  return insert.step(err) == Step::kDone;
}

// Each record's fields in UTF-8, as the records file writes them.
bool storeNotes(Database& db, int64_t runId, const std::vector<CodedRecord>& records,
                std::string* err) {
  Statement store;
  if (!store.prepare(db, kStoreNote, err)) return false;
  for (const CodedRecord& coded : records) {
    const ReportRecord& r = coded.record;
    const std::array<const std::string*, 8> fields = {&coded.code, &r.date, &r.author, &r.comment,
                                                      &r.year,     &r.eps1, &r.eps2,   &r.eps3};
    std::array<std::string, fields.size()> utf8;
    for (size_t i = 0; i < fields.size(); ++i) {
      utf8[i] = fileText(*fields[i], CsvEncoding::kUtf8WithMark);
      store.bind(static_cast<int>(i + 1), utf8[i]);
    }
    if (const std::optional<std::string> iso = isoDate(utf8[1])) {  // of the date
      store.bind(9, *iso);
    } else {
      store.bindNull(9);
    }
    store.bind(10, runId);
    if (store.step(err) != Step::kDone) return false;
    store.reset();
  }
  return true;
}

bool countNewNotes(Database& db, int64_t runId, int64_t* notesNew, std::string* err) {
  Statement count;
  if (!count.prepare(db, kCountNewNotes, err)) return false;
  count.bind(1, runId);
  if (count.step(err) != Step::kRow) return false;
  *notesNew = count.integer(0);
  return count.step(err) == Step::kDone;
}

}  // namespace

bool storeRun(const std::string& path, const RunToStore& run,
              const std::vector<CodedRecord>& records, std::string* err) {
  Database db;
  return db.open(path, OpenFor::kWriting, err) && storeRunIn(db, run, records, err);
}

bool storeRunIn(Database& db, const RunToStore& run, const std::vector<CodedRecord>& records,
                std::string* err, StoredRun* stored) {
  if (!prepareHistory(db, err)) return false;
  WriteTransaction transaction(db);
  StoredRun made;
  if (!(transaction.begin(err) && migrateHistory(db, err) &&
        insertRun(db, run, &made.runId, err) && storeNotes(db, made.runId, records, err) &&
        countNewNotes(db, made.runId, &made.notesNew, err) &&
        storeConsensusSnapshot(db, {made.runId, run.asOf, run.windowDays}, err) &&
        transaction.commit(err))) {
    return false;
  }
  if (stored) *stored = made;
  return true;
}
