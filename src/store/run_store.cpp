#include "store/run_store.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>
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

// The items a code has had, by key, and each one's state.
constexpr const char* kItemsOfCode = R"sql(
SELECT item_key, item_id, page_position, outcome, note_id, rules FROM item_state WHERE code = ?1
)sql";

constexpr const char* kAddItem = R"sql(
INSERT INTO item_state (code, item_key, first_run, last_run, page_position, outcome, note_id,
                        rules)
VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7)
RETURNING item_id
)sql";

// An item read again that the rules read otherwise, or that moved on its page.
constexpr const char* kChangeItem = R"sql(
UPDATE item_state SET last_run = ?2, page_position = ?3, outcome = ?4, note_id = ?5, rules = ?6
WHERE item_id = ?1
)sql";

// Items read again as they were, a run of them at once: those of the code between two ids.
constexpr const char* kSeeItems = R"sql(
UPDATE item_state SET last_run = ?1 WHERE code = ?2 AND item_id BETWEEN ?3 AND ?4
)sql";

// Whether a code's page has the items of the page that the run ?2 read last for it.
constexpr const char* kPageDigest = "SELECT run_id, digest FROM page_digests WHERE code = ?1";

constexpr const char* kStorePageDigest = R"sql(
INSERT INTO page_digests (code, run_id, digest) VALUES (?1, ?2, ?3)
ON CONFLICT (code) DO UPDATE SET run_id = excluded.run_id, digest = excluded.digest
)sql";

// The notes of a page read again just as the run before read it.
constexpr const char* kSeeNotesOfPage = R"sql(
UPDATE notes SET last_run = ?1 WHERE code = ?2 AND last_run = ?3
)sql";

// The items of a page read again just as the run before read them.
constexpr const char* kSeePage = R"sql(
UPDATE item_state SET last_run = ?1 WHERE code = ?2 AND last_run = ?3
)sql";

constexpr const char* kStoreItemText = R"sql(
INSERT INTO item_text (item_id, text, raw, message) VALUES (?1, ?2, ?3, ?4)
ON CONFLICT (item_id) DO UPDATE SET message = excluded.message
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
// note of each record, where the run stored it (-1 where its page moved its notes on at once).
struct NewNotes {
  std::unordered_set<int64_t> ids;
  std::map<std::string, int64_t> byCode;
  std::vector<bool> ofRecord;
  std::vector<int64_t> noteOfRecord;
};

// Each record's place among its code's records, for records that come without their items.
std::vector<int64_t> placesAmongRecords(const std::vector<CodedRecord>& records) {
  std::vector<int64_t> positions(records.size(), 0);
  for (size_t n = 1; n < records.size(); ++n) {
    if (records[n - 1].code == records[n].code) positions[n] = positions[n - 1] + 1;
  }
  return positions;
}

// Stores the records as notes, each its fields in UTF-8 as the records file writes them and
// its place on its page, or moves the notes of a page read again as it was on at once.
class NoteStore {
 public:
  NoteStore(const std::vector<CodedRecord>& records, int64_t runId, NewNotes* added)
      : records_(records), runId_(runId), added_(added), stored_(records.size(), false) {
    added_->ofRecord.assign(records.size(), false);
    added_->noteOfRecord.assign(records.size(), -1);
  }

  bool prepare(Database& db, std::string* err) {
    return store_.prepare(db, kStoreNote, err) && seePage_.prepare(db, kSeeNotesOfPage, err);
  }

  bool store(size_t record, int64_t position, std::string* err) {
    if (record >= records_.size()) return true;
    const NoteFields note =
        noteFieldsOf(historyText(records_[record].code), records_[record].record);
    for (size_t i = 0; i < note.utf8.size(); ++i)
      store_.bind(static_cast<int>(i + 1), note.utf8[i]);
    store_.bindOptional(9, note.dateIso);
    store_.bind(10, runId_);
    store_.bind(11, position);
    if (store_.step(err) != Step::kRow) return false;
    const int64_t noteId = store_.integer(0);
    const bool isNew = store_.integer(1) == runId_;
    added_->ofRecord[record] = isNew;
    added_->noteOfRecord[record] = noteId;
    stored_[record] = true;
    if (isNew && added_->ids.insert(noteId).second) ++added_->byCode[note.utf8[0]];
    return store_.finish(err);
  }

  // Every note of the code that the run lastRun saw: those of a page read as that run read it.
  bool seePage(std::string_view codeUtf8, int64_t lastRun, std::string* err) {
    seePage_.bind(1, runId_);
    seePage_.bind(2, codeUtf8);
    seePage_.bind(3, lastRun);
    return seePage_.finish(err);
  }

  void passed(size_t record) {
    if (record < stored_.size()) stored_[record] = true;
  }

  // The records that no item named, at their places among their code's records.
  bool storeTheRest(std::string* err) {
    const std::vector<int64_t> positions = placesAmongRecords(records_);
    for (size_t n = 0; n < records_.size(); ++n) {
      if (!stored_[n] && !store(n, positions[n], err)) return false;
    }
    return true;
  }

  int64_t noteOf(int64_t record) const {
    if (record < 0 || static_cast<size_t>(record) >= records_.size()) return -1;
    return added_->noteOfRecord[static_cast<size_t>(record)];
  }

 private:
  const std::vector<CodedRecord>& records_;
  const int64_t runId_;
  NewNotes* added_;
  std::vector<bool> stored_;  // stored, or moved on with its page
  Statement store_;
  Statement seePage_;
};

// What the history holds of one of a code's items.
struct StoredItem {
  int64_t itemId = 0;
  int64_t position = 0;
  std::string outcome;
  std::optional<int64_t> noteId;
  int64_t rules = 0;
  bool seen = false;     // read by this run as it was
  bool readNow = false;  // read on this page already
};

// The statements that store the items, prepared once for the run.
struct ItemStatements {
  Statement ofCode;
  Statement add;
  Statement change;
  Statement see;
  Statement text;
  Statement digest;
  Statement storeDigest;
  Statement seePage;

  bool prepare(Database& db, std::string* err) {
    return ofCode.prepare(db, kItemsOfCode, err) && add.prepare(db, kAddItem, err) &&
           change.prepare(db, kChangeItem, err) && see.prepare(db, kSeeItems, err) &&
           text.prepare(db, kStoreItemText, err) && digest.prepare(db, kPageDigest, err) &&
           storeDigest.prepare(db, kStorePageDigest, err) && seePage.prepare(db, kSeePage, err);
  }
};

// The items of one page of the run, as one code gives them: most were read by the run before
// as they are now and only move their last_run on, which is done for runs of them at once;
// the others are added, or changed where the rules read them otherwise or they moved.
class PageItems {
 public:
  PageItems(ItemStatements& sql, const RunToStore& run, int64_t runId, NoteStore& notes)
      : sql_(sql), run_(run), runId_(runId), notes_(notes) {}

  // The page's notes first, so that its items know them; a page read just as the run before
  // read it moves its notes and items on at once.
  bool store(std::string_view code, size_t first, size_t end, std::string* err) {
    code_ = historyText(std::string(code));
    keys_.clear();
    std::string page;
    for (size_t n = first; n < end; ++n) {
      const ItemOfRun& item = run_.items[n];
      keys_.push_back(itemKey(item.code, itemIdentity(item.text)));
      page.append(keys_.back()).append(item.outcome).push_back('\0');
      page.append(std::to_string(item.position)).push_back('\0');
    }
    page.append(std::to_string(run_.rules));
    const std::string digest = itemKey(code_, page);
    bool same = false;
    if (!seeSamePage(digest, &same, err)) return false;
    if (same) {
      for (size_t n = first; n < end; ++n) {
        if (run_.items[n].record >= 0) notes_.passed(static_cast<size_t>(run_.items[n].record));
      }
      return true;
    }
    for (size_t n = first; n < end; ++n) {
      const ItemOfRun& item = run_.items[n];
      if (item.record >= 0 && !notes_.store(static_cast<size_t>(item.record), item.position, err)) {
        return false;
      }
    }
    stored_.clear();
    if (!load(err)) return false;
    for (size_t n = first; n < end; ++n) {
      if (!storeItem(run_.items[n], keys_[n - first], err)) return false;
    }
    return seeUnchanged(err) && storeDigest(digest, err);
  }

 private:
  // Most pages are read just as the run before read them: then their items move on at once.
  bool seeSamePage(const std::string& digest, bool* same, std::string* err) {
    Statement& query = sql_.digest;
    query.bind(1, code_);
    const Step step = query.step(err);
    if (step == Step::kFailed) return false;
    int64_t lastRun = 0;
    if (step == Step::kRow) {
      lastRun = query.integer(0);
      // A code listed twice: its second page goes the whole way, so that its records learn
      // which of their notes this run stored first.
      *same = query.text(1) == digest && lastRun != runId_;
    }
    query.reset();
    if (!*same) return true;
    Statement& see = sql_.seePage;
    see.bind(1, runId_);
    see.bind(2, code_);
    see.bind(3, lastRun);
    return see.finish(err) && notes_.seePage(code_, lastRun, err) && storeDigest(digest, err);
  }

  bool storeDigest(const std::string& digest, std::string* err) {
    Statement& store = sql_.storeDigest;
    store.bind(1, code_);
    store.bind(2, runId_);
    store.bindBlob(3, digest);
    return store.finish(err);
  }

  bool load(std::string* err) {
    Statement& query = sql_.ofCode;
    query.bind(1, code_);
    for (Step step; (step = query.step(err)) != Step::kDone;) {
      if (step == Step::kFailed) return false;
      StoredItem& item = stored_[std::string(query.text(0))];
      item.itemId = query.integer(1);
      item.position = query.integer(2);
      item.outcome = query.text(3);
      item.noteId = query.optionalInteger(4);
      item.rules = query.integer(5);
    }
    query.reset();
    return true;
  }

  std::optional<int64_t> noteOf(const ItemOfRun& item) const {
    const int64_t noteId = notes_.noteOf(item.record);
    if (noteId < 0) return std::nullopt;
    return noteId;
  }

  bool storeItem(const ItemOfRun& item, std::string key, std::string* err) {
    const std::optional<int64_t> noteId = noteOf(item);
    const auto found = stored_.find(key);
    if (found == stored_.end()) return addItem(std::move(key), item, noteId, err);
    StoredItem& stored = found->second;
    // Printed twice on one page, an item keeps the place where it comes first.
    if (stored.readNow) return true;
    stored.readNow = true;
    const bool otherRules = stored.rules != run_.rules;
    if (stored.position == item.position && stored.outcome == item.outcome &&
        stored.noteId == noteId && !otherRules) {
      stored.seen = true;
      return true;
    }
    Statement& change = sql_.change;
    change.bind(1, stored.itemId);
    change.bind(2, runId_);
    change.bind(3, item.position);
    change.bind(4, item.outcome);
    change.bindOptional(5, noteId);
    change.bind(6, static_cast<int64_t>(run_.rules));
    if (!change.finish(err)) return false;
    stored.position = item.position;
    stored.outcome = item.outcome;
    stored.noteId = noteId;
    stored.rules = run_.rules;
    // The message is what these rules print for the item.
    return !otherRules || storeText(stored.itemId, item, err);
  }

  bool addItem(std::string key, const ItemOfRun& item, const std::optional<int64_t>& noteId,
               std::string* err) {
    Statement& add = sql_.add;
    add.bind(1, code_);
    add.bindBlob(2, key);
    add.bind(3, runId_);
    add.bind(4, item.position);
    add.bind(5, item.outcome);
    add.bindOptional(6, noteId);
    add.bind(7, static_cast<int64_t>(run_.rules));
    if (add.step(err) != Step::kRow) return false;
    const int64_t itemId = add.integer(0);
    if (!add.finish(err)) return false;
    // Read again on this page (a code listed twice), it is the same item.
    stored_[std::move(key)] = StoredItem{.itemId = itemId,
                                         .position = item.position,
                                         .outcome = item.outcome,
                                         .noteId = noteId,
                                         .rules = run_.rules,
                                         .seen = false,
                                         .readNow = true};
    return storeText(itemId, item, err);
  }

  bool storeText(int64_t itemId, const ItemOfRun& item, std::string* err) {
    Statement& text = sql_.text;
    text.bind(1, itemId);
    text.bind(2, historyText(item.text));
    text.bindBlob(3, item.text);
    if (item.message.empty()) {
      text.bindNull(4);
    } else {
      text.bind(4, historyText(item.message));
    }
    return text.finish(err);
  }

  // One statement for each run of the code's items with consecutive ids (those that one run
  // added together) that were all read as they were.
  bool seeUnchanged(std::string* err) {
    std::vector<std::pair<int64_t, bool>> ids;
    ids.reserve(stored_.size());
    for (const auto& [key, item] : stored_) ids.emplace_back(item.itemId, item.seen);
    std::sort(ids.begin(), ids.end());
    for (size_t from = 0; from < ids.size();) {
      if (!ids[from].second) {
        ++from;
        continue;
      }
      size_t to = from;
      while (to + 1 < ids.size() && ids[to + 1].second && ids[to + 1].first == ids[to].first + 1) {
        ++to;
      }
      Statement& see = sql_.see;
      see.bind(1, runId_);
      see.bind(2, code_);
      see.bind(3, ids[from].first);
      see.bind(4, ids[to].first);
      if (!see.finish(err)) return false;
      from = to + 1;
    }
    return true;
  }

  ItemStatements& sql_;
  const RunToStore& run_;
  const int64_t runId_;
  NoteStore& notes_;
  std::string code_;               // UTF-8
  std::vector<std::string> keys_;  // of the page's items, in order
  std::unordered_map<std::string, StoredItem> stored_;
};

// The notes and the items, page by page: each item once, a new one with its text, raw bytes and
// message, one read before moving on and taking this run's reading and message where other
// rules had read it; then any record that no item named.
bool storeNotesAndItems(Database& db, const RunToStore& run, int64_t runId, NoteStore& notes,
                        std::string* err) {
  ItemStatements sql;
  if (!sql.prepare(db, err)) return false;
  PageItems page(sql, run, runId, notes);
  for (size_t first = 0; first < run.items.size();) {
    size_t end = first + 1;
    while (end < run.items.size() && run.items[end].code == run.items[first].code) ++end;
    if (!page.store(run.items[first].code, first, end, err)) return false;
    first = end;
  }
  return notes.storeTheRest(err);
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
    if (!store.finish(err)) return false;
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
        insertRun(db, run, &made->runId, err))) {
    return false;
  }
  NoteStore notes(records, made->runId, &added);
  if (!(notes.prepare(db, err) && storeNotesAndItems(db, run, made->runId, notes, err) &&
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
