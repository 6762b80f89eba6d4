#include "store/run_store.h"

#include <array>
#include <map>
#include <optional>
#include <unordered_set>

#include "store/consensus_snapshot.h"
#include "store/history_schema.h"
#include "store/item_key.h"
#include "store/note_fields.h"
#include "store/write_transaction.h"
#include "text/item_identity.h"

namespace {

constexpr const char* kInsertRun = R"sql(
INSERT INTO runs (started_at, finished_at, as_of, codes, pages_downloaded, pages_failed,
                  notes_accepted, notes_rejected, notes_new, version, window_days, rules)
VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, ?10)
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

// An item seen again keeps its row: its last_run and place move on, and what the rules make of
// it is this run's.
constexpr const char* kStoreItem = R"sql(
INSERT INTO item_state (code, item_key, first_run, last_run, page_position, outcome, note_id,
                        rules)
VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7)
ON CONFLICT (code, item_key)
DO UPDATE SET last_run = excluded.last_run,
              page_position = CASE WHEN item_state.last_run = excluded.last_run
                                   THEN min(item_state.page_position, excluded.page_position)
                                   ELSE excluded.page_position END,
              outcome = excluded.outcome,
              note_id = excluded.note_id,
              rules = excluded.rules
RETURNING item_id, first_run
)sql";

constexpr const char* kStoreItemText = R"sql(
INSERT INTO item_text (item_id, text, raw, message) VALUES (?1, ?2, ?3, ?4)
ON CONFLICT (item_id) DO UPDATE SET message = excluded.message
)sql";

// Items that other rules read: their messages may differ from this run's.
constexpr const char* kItemsOfOtherRules = R"sql(
SELECT count(*) FROM item_state WHERE rules <> ?1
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
  insert.bind(10, static_cast<int64_t>(run.rules));
  if (insert.step(err) != Step::kRow) return false;
  *runId = insert.integer(0);
  return insert.step(err) == Step::kDone;
}

// The notes that no earlier run stored, by code (UTF-8), and which records gave them; and the
// note of each record.
struct NewNotes {
  std::unordered_set<int64_t> ids;
  std::map<std::string, int64_t> byCode;
  std::vector<bool> ofRecord;
  std::vector<int64_t> noteOfRecord;
};

// Each record's place on its page: its item's, or else its place among its code's records.
std::vector<int64_t> pagePositions(const std::vector<CodedRecord>& records,
                                   const std::vector<ItemOfRun>& items) {
  std::vector<int64_t> positions(records.size(), 0);
  for (size_t n = 1; n < records.size(); ++n) {
    if (records[n - 1].code == records[n].code) positions[n] = positions[n - 1] + 1;
  }
  for (const ItemOfRun& item : items) {
    if (item.record >= 0 && static_cast<size_t>(item.record) < records.size()) {
      positions[static_cast<size_t>(item.record)] = item.position;
    }
  }
  return positions;
}

// Each record's fields in UTF-8, as the records file writes them, and its place on its page.
bool storeNotes(Database& db, int64_t runId, const std::vector<CodedRecord>& records,
                const std::vector<ItemOfRun>& items, NewNotes* added, std::string* err) {
  Statement store;
  if (!store.prepare(db, kStoreNote, err)) return false;
  const std::vector<int64_t> positions = pagePositions(records, items);
  for (size_t n = 0; n < records.size(); ++n) {
    const NoteFields note = noteFieldsOf(historyText(records[n].code), records[n].record);
    for (size_t i = 0; i < note.utf8.size(); ++i) store.bind(static_cast<int>(i + 1), note.utf8[i]);
    if (note.dateIso) {
      store.bind(9, *note.dateIso);
    } else {
      store.bindNull(9);
    }
    store.bind(10, runId);
    store.bind(11, positions[n]);
    if (store.step(err) != Step::kRow) return false;
    const int64_t noteId = store.integer(0);
    const bool isNew = store.integer(1) == runId;
    added->ofRecord.push_back(isNew);
    added->noteOfRecord.push_back(noteId);
    if (isNew && added->ids.insert(noteId).second) ++added->byCode[note.utf8[0]];
    if (store.step(err) != Step::kDone) return false;
    store.reset();
  }
  return true;
}

bool countItemsOfOtherRules(Database& db, int rules, int64_t* count, std::string* err) {
  Statement query;
  if (!query.prepare(db, kItemsOfOtherRules, err)) return false;
  query.bind(1, static_cast<int64_t>(rules));
  if (query.step(err) != Step::kRow) return false;
  *count = query.integer(0);
  return true;
}

// Each item once: a new one with its text, raw bytes and message; one seen before moves on,
// and takes this run's message where other rules had read it.
bool storeItems(Database& db, const RunToStore& run, int64_t runId, const NewNotes& notes,
                std::string* err) {
  int64_t ofOtherRules = 0;
  Statement state;
  Statement text;
  if (!countItemsOfOtherRules(db, run.rules, &ofOtherRules, err) ||
      !state.prepare(db, kStoreItem, err) || !text.prepare(db, kStoreItemText, err)) {
    return false;
  }
  for (const ItemOfRun& item : run.items) {
    const std::string code = historyText(item.code);
    state.bind(1, code);
    state.bindBlob(2, itemKey(item.code, itemIdentity(item.text)));
    state.bind(3, runId);
    state.bind(4, item.position);
    state.bind(5, item.outcome);
    const bool accepted =
        item.record >= 0 && static_cast<size_t>(item.record) < notes.noteOfRecord.size();
    if (accepted) {
      state.bind(6, notes.noteOfRecord[static_cast<size_t>(item.record)]);
    } else {
      state.bindNull(6);
    }
    state.bind(7, static_cast<int64_t>(run.rules));
    if (state.step(err) != Step::kRow) return false;
    const int64_t itemId = state.integer(0);
    const bool isNew = state.integer(1) == runId;
    if (state.step(err) != Step::kDone) return false;
    state.reset();
    if (!isNew && ofOtherRules == 0) continue;
    text.bind(1, itemId);
    text.bind(2, historyText(item.text));
    text.bindBlob(3, item.text);
    if (item.message.empty()) {
      text.bindNull(4);
    } else {
      text.bind(4, historyText(item.message));
    }
    if (text.step(err) != Step::kDone) return false;
    text.reset();
  }
  return true;
}

bool storePages(Database& db, int64_t runId, const std::vector<PageOfRun>& pages,
                const NewNotes& added, std::string* err) {
  Statement store;
  if (!store.prepare(db, kStorePage, err)) return false;
  for (const PageOfRun& page : pages) {
    const std::string code = historyText(page.code);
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
        storeNotes(db, made->runId, records, run.items, &added, err) &&
        storeItems(db, run, made->runId, added, err) &&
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
  StoredRun made;
  if (!retryWhileBusy(db, [&] {
        made = StoredRun();
        return storeOnce(db, run, records, &made, err);
      })) {
    return false;
  }
  if (stored) *stored = std::move(made);
  return true;
}
