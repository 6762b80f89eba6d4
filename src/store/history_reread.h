// Reading the whole history again with the rules of this program: every stored note item is
// decoded anew, the notes become what those rules make of the items, and every run's consensus
// is computed again as it would have been on its day. All in one transaction: ended in the
// middle, even by force, the database stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "decode/report_record.h"
#include "store/sqlite_database.h"

// The outcome of an item that the rules accept.
inline constexpr std::string_view kAcceptedOutcome = "accepted";

// What the rules make of one item: its outcome (kAcceptedOutcome or the step that rejected it,
// as ItemOfRun names them), the rejection line the console would print (GBK, empty when
// accepted) and, when accepted, its record.
struct ItemReading {
  std::string outcome;
  std::string message;
  ReportRecord record;
};

// Reads one item as the run read it from its page (GBK).
using ItemReader = std::function<ItemReading(const std::string& item)>;

struct RereadReport {
  int64_t items = 0;  // read again
  int64_t notesAdded = 0;
  int64_t notesChanged = 0;  // kept, with another first or last run, comment or place
  int64_t notesRemoved = 0;
  int64_t snapshots = 0;  // runs whose consensus was computed again
  // The newest rules that the runs name; none when no run names any.
  std::optional<int64_t> oldRules;
  int newRules = 0;
  // Runs stored before items were kept: their notes stay as they are, so do their snapshots.
  int64_t runsBeforeItems = 0;
  bool refusedNewerRules = false;  // the runs name rules newer than these: nothing was done
};

// Reads every item again with read under the rules of version rules. Notes are added, changed
// or removed so that those that items gave are exactly what read makes of the stored items: a
// note's first_run is the earliest of its items' (or of the note that an item gave before, for
// the history from before items were kept), its last_run the latest, its comment and place
// those of its item seen last; notes stored before items were kept stay. The consensus of every
// run from the first that kept items on is computed again over the notes first seen at or
// before it, and those runs then name these rules. progress, when given, is called with 10, 20,
// ... 100 as the work passes each tenth. False with SQLite's message, or why nothing was done,
// in *err; the database is then as it was.
bool rereadHistory(Database& db, const ItemReader& read, int rules,
                   const std::function<void(int percent)>& progress, RereadReport* report,
                   std::string* err);
