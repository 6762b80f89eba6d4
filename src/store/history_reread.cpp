/*
 * Decodes the stored items again and carries the result through the history, inside one write
 * transaction. ItemPass reads the items into memory and gathers them into notes by identity;
 * settleNotes matches those with the notes table and gives each its id, and linkItems then points
 * the items at these ids. After that the consensus rows from the first run that kept items are
 * deleted and computed again run by run, and the new rules number is written just before the
 * commit. The order matters, since each step uses what the one before it left in ItemPass or in
 * the tables.
 */
#include "store/history_reread.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "store/consensus_snapshot.h"
#include "store/history_schema.h"
#include "store/note_fields.h"
#include "store/write_transaction.h"

namespace {

// max() passes over runs whose rules are NULL and is NULL itself when no run has any, which leaves
// oldRules empty.
constexpr const char* kNewestRules = "SELECT max(rules) FROM runs";

// An aggregate gives one row even over an empty table: the count is then 0 and min() is NULL,
// which is how rereadOnce learns that no items are kept.
constexpr const char* kItemsKept = "SELECT min(first_run), count(*) FROM item_state";

constexpr const char* kRunsBefore = "SELECT count(*) FROM runs WHERE run_id < ?1";

constexpr const char* kRunsFrom = R"sql(
SELECT run_id, as_of, window_days FROM runs WHERE run_id >= ?1 ORDER BY run_id
)sql";

// The LEFT JOIN keeps items without a note, such as rejected ones; their n.first_run reads as
// NULL. ItemPass::take reads these columns by number, so the two must change together.
constexpr const char* kStoredItems = R"sql(
SELECT s.item_id, s.code, t.raw, s.first_run, s.last_run, s.page_position, s.note_id,
       n.first_run, s.outcome, t.message
FROM item_state AS s
  JOIN item_text AS t ON t.item_id = s.item_id
  LEFT JOIN notes AS n ON n.note_id = s.note_id
ORDER BY s.item_id
)sql";

constexpr const char* kSetOutcome = "UPDATE item_state SET outcome = ?2 WHERE item_id = ?1";
constexpr const char* kSetMessage = "UPDATE item_text SET message = ?2 WHERE item_id = ?1";
constexpr const char* kSetNote = "UPDATE item_state SET note_id = ?2 WHERE item_id = ?1";
constexpr const char* kSetItemRules = "UPDATE item_state SET rules = ?1";
constexpr const char* kSetRunRules = "UPDATE runs SET rules = ?1 WHERE run_id >= ?2";

// The comment is not part of the identity, so a changed comment updates the note instead of adding
// a second one. The parameters follow the order of NoteIdentity, which settleNotes binds in a
// loop; the same holds for the first seven of kAddNote.
constexpr const char* kFindNote = R"sql(
SELECT note_id, first_run, last_run, comment, page_position
FROM notes
WHERE code = ?1 AND date = ?2 AND house = ?3 AND year = ?4 AND eps1 = ?5 AND eps2 = ?6
  AND eps3 = ?7
)sql";

constexpr const char* kChangeNote = R"sql(
UPDATE notes SET first_run = ?2, last_run = ?3, comment = ?4, page_position = ?5
WHERE note_id = ?1
)sql";

constexpr const char* kAddNote = R"sql(
INSERT INTO notes (code, date, house, year, eps1, eps2, eps3, comment, date_iso, first_run,
                   last_run, page_position)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)
RETURNING note_id
)sql";

constexpr const char* kRemoveNote = "DELETE FROM notes WHERE note_id = ?1";

constexpr const char* kForgetSnapshots = "DELETE FROM consensus WHERE run_id >= ?1";

// A note as the history knows it: code, date, house, year, eps1, eps2, eps3 (UTF-8).
using NoteIdentity = std::array<std::string, 7>;

// What the items make of one note.
struct NoteFromItems {
  std::optional<std::string> dateIso;
  int64_t firstRun = 0;
  int64_t lastRun = 0;
  int64_t position = 0;           // the first place on the page of its last run
  // Differs from position when several items of the last run give the same note: position takes
  // the smallest place, this one the largest.
  int64_t lastSeenPosition = -1;  // the place whose comment it takes: the last one printed
  std::string comment;
  int64_t noteId = 0;  // once matched or added
};

// What one item was and what it is now.
struct ItemLink {
  int64_t itemId = 0;
  std::optional<int64_t> oldNote;
  // An index and not a pointer, because the list of notes still grows while items are read. Empty
  // for an item that is not accepted.
  std::optional<size_t> note;  // in the list of notes from items
};

struct Run {
  int64_t id = 0;
  std::string asOf;
  int windowDays = kDefaultWindowDays;
};

// Finding no row also returns false, so this suits queries that always give a row, such as the
// aggregates above.
bool readOne(Database& db, const char* sql, std::optional<int64_t> bound,
             const std::function<void(const Statement&)>& take, std::string* err) {
  Statement query;
  if (!query.prepare(db, sql, err)) return false;
  if (bound) query.bind(1, *bound);
  if (query.step(err) != Step::kRow) return false;
  take(query);
  return true;
}

// Progress in tenths of the work, each tenth once.
class Tenths {
 public:
  Tenths(const std::function<void(int)>& report, int64_t total)
      : report_(report), total_(std::max<int64_t>(total, 1)) {}

  // One call may pass several tenths and then reports each in turn. With a total of 40, the fourth
  // item gives 4 * 10 / 40 = 1 and reports 10; adding 8 more at once gives 3 and reports 20 and
  // 30.
  void add(int64_t done) {
    done_ += done;
    const int tenth = static_cast<int>(std::min<int64_t>(done_ * 10 / total_, 10));
    for (; shown_ < tenth; ++shown_) {
      if (report_) report_((shown_ + 1) * 10);
    }
  }

 private:
  const std::function<void(int)>& report_;
  const int64_t total_;
  int64_t done_ = 0;
  int shown_ = 0;
};

// Decodes every item; what changed about each is written once the read is over.
class ItemPass {
 public:
  ItemPass(const ItemReader& read, Tenths& tenths) : read_(read), tenths_(tenths) {}

  // The updates wait until the query is done, so that item_state and item_text are not changed
  // while they are being stepped through.
  bool readAll(Database& db, RereadReport* report, std::string* err) {
    Statement items;
    if (!items.prepare(db, kStoredItems, err)) return false;
    for (Step step; (step = items.step(err)) != Step::kDone;) {
      if (step == Step::kFailed) return false;
      take(items);
      ++report->items;
      tenths_.add(1);
    }
    return writeOutcomes(db, err);
  }

  std::vector<ItemLink>& links() { return links_; }
  std::vector<std::pair<NoteIdentity, NoteFromItems>>& notes() { return notes_; }
  const std::set<int64_t>& notesOfItems() const { return notesOfItems_; }

 private:
  struct Change {
    int64_t itemId;
    std::string outcome;
    std::optional<std::string> message;
    bool messageChanged;
  };

  void take(const Statement& row) {
    const int64_t itemId = row.integer(0);
    const ItemReading reading = read_(std::string(row.text(2)));
    // The link is recorded before the outcome is looked at, so that linkItems can also clear the
    // note of an item that is now rejected.
    ItemLink& link = links_.emplace_back(ItemLink{itemId, row.optionalInteger(6), std::nullopt});
    // Recorded whatever the new outcome is: settleNotes removes the notes in this set that no
    // accepted item leads to any more.
    if (link.oldNote) notesOfItems_.insert(*link.oldNote);

    std::optional<std::string> message;
    if (!reading.message.empty()) message = historyText(reading.message);
    const std::optional<std::string> oldMessage =
        row.isNull(9) ? std::nullopt : std::optional<std::string>(row.text(9));
    // No message is held as NULL on both sides, so an item accepted before and now, with no
    // message either time, causes no write.
    if (row.text(8) != reading.outcome || oldMessage != message) {
      changes_.push_back({itemId, reading.outcome, message, oldMessage != message});
    }
    if (reading.outcome != kAcceptedOutcome) return;

    const NoteFields fields = noteFieldsOf(std::string(row.text(1)), reading.record);
    // Field 3 is left out here because it is the comment, which is handled further down.
    const NoteIdentity identity = {fields.utf8[0], fields.utf8[1], fields.utf8[2], fields.utf8[4],
                                   fields.utf8[5], fields.utf8[6], fields.utf8[7]};
    // The index is taken before the note is appended, so a new identity must be followed at once
    // by the emplace_back below, or the map would point past the end.
    const auto [found, added] = byIdentity_.try_emplace(identity, notes_.size());
    if (added) {
      NoteFromItems fresh;
      fresh.dateIso = fields.dateIso;
      notes_.emplace_back(identity, std::move(fresh));
    }
    NoteFromItems& note = notes_[found->second].second;
    link.note = found->second;

    // An item stored when items began to be kept stands for the note's history before it.
    int64_t firstRun = row.integer(3);
    if (const std::optional<int64_t> oldFirst = row.optionalInteger(7)) {
      firstRun = std::min(firstRun, *oldFirst);
    }
    const int64_t lastRun = row.integer(4);
    const int64_t position = row.integer(5);
    // Items of the same note widen its span. One seen in runs 3 to 8 and another in runs 5 to 9
    // give first run 3 and last run 9, with the comment and place of the second.
    note.firstRun = added ? firstRun : std::min(note.firstRun, firstRun);
    if (added || lastRun > note.lastRun) {
      note.lastRun = lastRun;
      note.position = position;
      note.lastSeenPosition = position;
      note.comment = fields.utf8[3];
    } else if (lastRun == note.lastRun) {
      // Two items of the same last run at places 2 and 5 give the note place 2 but the comment
      // from place 5, in whichever order they are read.
      note.position = std::min(note.position, position);
      if (position > note.lastSeenPosition) {
        note.lastSeenPosition = position;
        note.comment = fields.utf8[3];
      }
    }
  }

  bool writeOutcomes(Database& db, std::string* err) {
    Statement outcome;
    Statement message;
    if (!outcome.prepare(db, kSetOutcome, err) || !message.prepare(db, kSetMessage, err)) {
      return false;
    }
    for (const Change& change : changes_) {
      outcome.bind(1, change.itemId);
      outcome.bind(2, change.outcome);
      if (!outcome.finish(err)) return false;
      if (!change.messageChanged) continue;
      message.bind(1, change.itemId);
      message.bindOptional(2, change.message);
      if (!message.finish(err)) return false;
    }
    return true;
  }

  const ItemReader& read_;
  Tenths& tenths_;
  std::vector<ItemLink> links_;
  std::vector<std::pair<NoteIdentity, NoteFromItems>> notes_;
  std::map<NoteIdentity, size_t> byIdentity_;
  std::set<int64_t> notesOfItems_;  // the notes the items gave before
  std::vector<Change> changes_;
};

// The notes become those of the items: each matched with the note of its identity, which it
// changes where it differs, or added; the notes that items gave before and give no more are
// removed.
bool settleNotes(Database& db, ItemPass& pass, RereadReport* report, std::string* err) {
  Statement find;
  Statement change;
  Statement add;
  Statement remove;
  if (!find.prepare(db, kFindNote, err) || !change.prepare(db, kChangeNote, err) ||
      !add.prepare(db, kAddNote, err) || !remove.prepare(db, kRemoveNote, err)) {
    return false;
  }
  std::set<int64_t> kept;
  for (auto& [identity, note] : pass.notes()) {
    for (size_t i = 0; i < identity.size(); ++i) find.bind(static_cast<int>(i + 1), identity[i]);
    const Step step = find.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kRow) {
      note.noteId = find.integer(0);
      // A note of the history before items were kept keeps what it knew.
      if (!pass.notesOfItems().contains(note.noteId)) {
        // The wider span wins: a stored first run 2 against 7 from the items stays 2. The stored
        // comment and place win only if that note was seen in a later run than the items.
        note.firstRun = std::min(note.firstRun, find.integer(1));
        if (find.integer(2) > note.lastRun) {
          note.lastRun = find.integer(2);
          note.comment = find.text(3);
          note.position = find.integer(4);
        }
      }
      // A NULL place counts as different, so the row is updated and gets a number.
      const bool same = find.integer(1) == note.firstRun && find.integer(2) == note.lastRun &&
                        find.text(3) == note.comment && !find.isNull(4) &&
                        find.integer(4) == note.position;
      // The columns of the found row are compared before this; the reset ends the read before the
      // row is updated and frees the statement for the next identity.
      find.reset();
      kept.insert(note.noteId);
      if (same) continue;
      change.bind(1, note.noteId);
      change.bind(2, note.firstRun);
      change.bind(3, note.lastRun);
      change.bind(4, note.comment);
      change.bind(5, note.position);
      if (!change.finish(err)) return false;
      ++report->notesChanged;
      continue;
    }
    find.reset();
    for (size_t i = 0; i < identity.size(); ++i) add.bind(static_cast<int>(i + 1), identity[i]);
    add.bind(8, note.comment);
    add.bindOptional(9, note.dateIso);
    add.bind(10, note.firstRun);
    add.bind(11, note.lastRun);
    add.bind(12, note.position);
    if (add.step(err) != Step::kRow) return false;
    note.noteId = add.integer(0);
    if (!add.finish(err)) return false;
    kept.insert(note.noteId);
    ++report->notesAdded;
  }
  // Removal waits until all identities are settled, because a note that one item no longer gives
  // may still be given by another.
  for (const int64_t noteId : pass.notesOfItems()) {
    if (kept.contains(noteId)) continue;
    remove.bind(1, noteId);
    if (!remove.finish(err)) return false;
    ++report->notesRemoved;
  }
  return true;
}

// Needs the note ids that settleNotes fills in. An item without a note now gets NULL, and one
// whose note is unchanged is not written.
bool linkItems(Database& db, ItemPass& pass, std::string* err) {
  Statement link;
  if (!link.prepare(db, kSetNote, err)) return false;
  for (const ItemLink& item : pass.links()) {
    std::optional<int64_t> noteId;
    if (item.note) noteId = pass.notes()[*item.note].second.noteId;
    if (noteId == item.oldNote) continue;
    link.bind(1, item.itemId);
    link.bindOptional(2, noteId);
    if (!link.finish(err)) return false;
  }
  return true;
}

bool runsFrom(Database& db, int64_t firstRun, std::vector<Run>* runs, std::string* err) {
  Statement query;
  if (!query.prepare(db, kRunsFrom, err)) return false;
  query.bind(1, firstRun);
  for (Step step; (step = query.step(err)) != Step::kDone;) {
    if (step == Step::kFailed) return false;
    runs->push_back({query.integer(0), std::string(query.text(1)),
                     query.isNull(2) ? kDefaultWindowDays : static_cast<int>(query.integer(2))});
  }
  return true;
}

// Every item gets the number, since all were read again; runs before firstRun keep theirs, as
// their snapshots are not computed again.
bool setRules(Database& db, int rules, int64_t firstRun, std::string* err) {
  Statement items;
  Statement runs;
  if (!items.prepare(db, kSetItemRules, err) || !runs.prepare(db, kSetRunRules, err)) return false;
  items.bind(1, static_cast<int64_t>(rules));
  runs.bind(1, static_cast<int64_t>(rules));
  runs.bind(2, firstRun);
  return items.finish(err) && runs.finish(err);
}

// May run more than once under retryWhileBusy, so it begins with an empty report. A return before
// the commit leaves the transaction uncommitted, including any migration done in it.
bool rereadOnce(Database& db, const ItemReader& read, int rules,
                const std::function<void(int)>& progress, RereadReport* report, std::string* err) {
  *report = RereadReport();
  report->newRules = rules;
  // Comes before the transaction because SQLite cannot switch to WAL mode inside one.
  if (!prepareHistory(db, err)) return false;
  WriteTransaction transaction(db);
  if (!transaction.begin(err) || !migrateHistory(db, err)) return false;
  if (!readOne(
          db, kNewestRules, std::nullopt,
          [&](const Statement& row) { report->oldRules = row.optionalInteger(0); }, err)) {
    return false;
  }
  // Equal rules are let through, so a history can be read again under the rules it already names.
  if (report->oldRules && *report->oldRules > rules) {
    report->refusedNewerRules = true;
    *err = "rules " + std::to_string(*report->oldRules) +
           ": read by newer rules than this program's, which are " + std::to_string(rules);
    return false;
  }
  std::optional<int64_t> firstRun;
  int64_t itemCount = 0;
  if (!readOne(
          db, kItemsKept, std::nullopt,
          [&](const Statement& row) {
            firstRun = row.optionalInteger(0);
            itemCount = row.integer(1);
          },
          err) ||
      !readOne(
          db, kRunsBefore, firstRun.value_or(INT64_MAX),
          [&](const Statement& row) { report->runsBeforeItems = row.integer(0); }, err)) {
    return false;
  }
  // Without items there is nothing to decode: only the migration is committed, and runsBeforeItems
  // has counted all the runs, as the bound was INT64_MAX.
  if (!firstRun) return transaction.commit(err);

  std::vector<Run> runs;
  if (!runsFrom(db, *firstRun, &runs, err)) return false;
  // A snapshot takes about as long as reading the items of one run.
  const int64_t itemsPerRun = std::max<int64_t>(itemCount / std::max<size_t>(runs.size(), 1), 1);
  // With 1000 items and 10 runs a snapshot weighs 100, the total is 2000, and reading the items
  // takes progress to 50. The same weight is added per run below, so the sum ends exactly at the
  // total even where the division rounded down.
  Tenths tenths(progress, itemCount + itemsPerRun * static_cast<int64_t>(runs.size()));
  ItemPass pass(read, tenths);
  if (!pass.readAll(db, report, err) || !settleNotes(db, pass, report, err) ||
      !linkItems(db, pass, err)) {
    return false;
  }
  // The old rows must go first: new ones for the same run and group would clash with them on the
  // primary key.
  Statement forget;
  if (!forget.prepare(db, kForgetSnapshots, err)) return false;
  forget.bind(1, *firstRun);
  if (!forget.finish(err)) return false;
  // Runs go in ascending order because a snapshot stores a group only where it differs from its
  // newest row, so the rows of earlier runs must already be in place.
  for (const Run& each : runs) {
    if (!storeConsensusSnapshot(db, {each.id, each.asOf, each.windowDays}, err)) return false;
    ++report->snapshots;
    tenths.add(itemsPerRun);
  }
  return setRules(db, rules, *firstRun, err) && transaction.commit(err);
}

}  // namespace

bool rereadHistory(Database& db, const ItemReader& read, int rules,
                   const std::function<void(int percent)>& progress, RereadReport* report,
                   std::string* err) {
  // Each attempt starts the work and its Tenths anew, so progress may be called with 10 again
  // after a retry.
  return retryWhileBusy(db, [&] { return rereadOnce(db, read, rules, progress, report, err); });
}
