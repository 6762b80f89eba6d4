// The history database's layout, version 3 (PRAGMA user_version): the tables runs, notes,
// pages and consensus and the views items, estimates, revisions and consensus_latest, whose
// names and columns users' queries rely on (items over the tables item_state and item_text).
// All text in it is UTF-8.
#pragma once

#include <string>

#include "store/sqlite_database.h"

inline constexpr int kHistoryVersion = 3;

// Readies an open database for a run's write transaction, before anything is written. A file
// that is not a database, one of a newer version of the program (user_version above
// kHistoryVersion), or one that holds tables but no version (another program's database)
// is left untouched: false, and *err says why. Otherwise the journal becomes WAL, so that
// readers never hold a run up, and every commit is synced to the disk (synchronous=FULL).
bool prepareHistory(Database& db, std::string* err);

// Inside the write transaction: brings the layout to kHistoryVersion (or to upTo, for a test
// that makes the file of an earlier version), step by step from the version the file holds
// (0 for a new file, which gets the whole layout).
bool migrateHistory(Database& db, std::string* err, int upTo = kHistoryVersion);
