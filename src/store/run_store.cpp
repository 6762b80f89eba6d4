#include "store/run_store.h"

#include <array>
#include <map>
#include <optional>
#include <thread>
#include <unordered_set>

#include "export/calendar_dates.h"
#include "export/csv_file.h"
#include "store/consensus_snapshot.h"
#include "store/history_schema.h"

namespace {

// A run that finds another writer at work tries again after this pause, as long as its wait
// for the lock lasts.
constexpr int kBusyRetryMillis = 100;

constexpr const char* kInsertRun = R"sql(
INSERT INTO runs (started_at, finished_at, as_of, codes, pages_downloaded, pages_failed,
                  notes_accepted, notes_rejected, notes_new, version, window_days)
VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9)
RETURNING run_id
)sql";

// A note seen again keeps its row: its last_run moves on, its comment and its place on the
// page become this run's (of two places on one run's pages, the first).
constexpr const char* kStoreNote = R"sql(
INSERT INTO notes (code, date, house, comment, year, eps1, eps2, eps3, date_iso, first_run,
                   last_run, page_position)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, ?11)
ON CONFLICT (code, house, date, year, eps1, eps2, eps3)
DO UPDATE SET last_run = excluded.last_run,
              comment = excluded.comment,
              page_position = CASE WHEN notes.last_run = excluded.last_run
                                   THEN min(notes.page_position, excluded.page_position)
                                   ELSE excluded.page_position END
RETURNING note_id, first_run
)sql";

// A code listed twice adds its second page's notes to the first's.
constexpr const char* kStorePage = R"sql(
INSERT INTO pages (run_id, code, outcome, notes_accepted, notes_rejected, notes_new)
VALUES (?1, ?2, ?3, ?4, ?5, ?6)
ON CONFLICT (run_id, code)
DO UPDATE SET outcome = excluded.outcome,
              notes_accepted = notes_accepted + excluded.notes_accepted,
              notes_rejected = notes_rejected + excluded.notes_rejected
)sql";

constexpr const char* kFinishRun = R"sql(
UPDATE runs SET notes_new = ?2, finished_at = ?3 WHERE run_id = ?1
)sql";

constexpr std::string_view outcomeName(PageOutcome outcome) {
  switch (outcome) {
    case PageOutcome::kDownloaded:
      return "downloaded";
    case PageOutcome::kEarlier:
      return "earlier";
    case PageOutcome::kMissing:
      return "missing";
    case PageOutcome::kUnusable:
      return "unusable";
  }
  return "missing";
}

std::string inUtf8(const std::string& gbk) { return fileText(gbk, CsvEncoding::kUtf8WithMark); }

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
  insert.bind(2, run.asOf);
  insert.bind(3, run.counts.codes);
  insert.bind(4, run.counts.pagesDownloaded);
  insert.bind(5, run.counts.pagesFailed);
  insert.bind(6, run.counts.notesAccepted);
  insert.bind(7, run.counts.notesRejected);
  insert.bind(8, run.version);
  insert.bind(9, static_cast<int64_t>(run.windowDays));
  if (insert.step(err) != Step::kRow) return false;
  *runId = insert.integer(0);
  return insert.step(err) == Step::kDone;
}

// The notes that no earlier run stored, by code (UTF-8), and which records gave them.
struct NewNotes {
  std::unordered_set<int64_t> ids;
  std::map<std::string, int64_t> byCode;
  std::vector<bool> ofRecord;
};

// Each record's fields in UTF-8, as the records file writes them, and its place among its
// code's records: 0 for the one printed first.
bool storeNotes(Database& db, int64_t runId, const std::vector<CodedRecord>& records,
                NewNotes* added, std::string* err) {
  Statement store;
  if (!store.prepare(db, kStoreNote, err)) return false;
  int64_t position = 0;
  for (size_t n = 0; n < records.size(); ++n) {
    const CodedRecord& coded = records[n];
    position = n > 0 && records[n - 1].code == coded.code ? position + 1 : 0;
    const ReportRecord& r = coded.record;
    const std::array<const std::string*, 8> fields = {&coded.code, &r.date, &r.author, &r.comment,
                                                      &r.year,     &r.eps1, &r.eps2,   &r.eps3};
    std::array<std::string, fields.size()> utf8;
    for (size_t i = 0; i < fields.size(); ++i) {
      utf8[i] = inUtf8(*fields[i]);
      store.bind(static_cast<int>(i + 1), utf8[i]);
    }
    if (const std::optional<std::string> iso = isoDate(utf8[1])) {  // of the date
      store.bind(9, *iso);
    } else {
      store.bindNull(9);
    }
    store.bind(10, runId);
    store.bind(11, position);
    if (store.step(err) != Step::kRow) return false;
    const bool isNew = store.integer(1) == runId;
    added->ofRecord.push_back(isNew);
    if (isNew && added->ids.insert(store.integer(0)).second) ++added->byCode[utf8[0]];
    if (store.step(err) != Step::kDone) return false;
    store.reset();
  }
  return true;
}

bool storePages(Database& db, int64_t runId, const std::vector<PageOfRun>& pages,
                const NewNotes& added, std::string* err) {
  Statement store;
  if (!store.prepare(db, kStorePage, err)) return false;
  for (const PageOfRun& page : pages) {
    const std::string code = inUtf8(page.code);
    const auto found = added.byCode.find(code);
    store.bind(1, runId);
    store.bind(2, code);
    store.bind(3, outcomeName(page.outcome));
    store.bind(4, page.notesAccepted);
    store.bind(5, page.notesRejected);
    store.bind(6, found == added.byCode.end() ? int64_t{0} : found->second);
    if (store.step(err) != Step::kDone) return false;
    store.reset();
  }
  return true;
}

bool finishRun(Database& db, int64_t runId, int64_t notesNew, const std::string& finishedAt,
               std::string* err) {
  Statement finish;
  if (!finish.prepare(db, kFinishRun, err)) return false;
  finish.bind(1, runId);
  finish.bind(2, notesNew);
  finish.bind(3, finishedAt);
  return finish.step(err) == Step::kDone;
}

bool storeOnce(Database& db, const RunToStore& run, const std::vector<CodedRecord>& records,
               StoredRun* made, std::string* err) {
  if (!prepareHistory(db, err)) return false;
  WriteTransaction transaction(db);
  NewNotes added;
  if (!(transaction.begin(err) && migrateHistory(db, err) &&
        insertRun(db, run, &made->runId, err) &&
        storeNotes(db, made->runId, records, &added, err) &&
        storePages(db, made->runId, run.pages, added, err) &&
        storeConsensusSnapshot(db, {made->runId, run.asOf, run.windowDays}, err))) {
    return false;
  }
  made->notesNew = static_cast<int64_t>(added.ids.size());
  made->recordIsNew = std::move(added.ofRecord);
  const std::string finishedAt = run.finishClock ? run.finishClock() : run.finishedAt;
  return finishRun(db, made->runId, made->notesNew, finishedAt, err) && transaction.commit(err);
}

}  // namespace

bool storeRun(const std::string& path, const RunToStore& run,
              const std::vector<CodedRecord>& records, std::string* err) {
  Database db;
  return db.open(path, OpenFor::kWriting, err) && storeRunIn(db, run, records, err);
}

bool storeRunIn(Database& db, const RunToStore& run, const std::vector<CodedRecord>& records,
                std::string* err, StoredRun* stored) {
  // SQLite gives up at once where two connections would wait for each other (two runs making
  // a new file together, say): the whole run is tried again while the wait lasts.
  const auto start = std::chrono::steady_clock::now();
  const auto wait = std::chrono::milliseconds(db.busyTimeoutMillis());
  for (;;) {
    StoredRun made;
    if (storeOnce(db, run, records, &made, err)) {
      if (stored) *stored = made;
      return true;
    }
    if (!db.lastFailureWasBusy() || std::chrono::steady_clock::now() - start >= wait) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMillis));
  }
}
