// The consensus snapshot a run writes into the history: per code and fiscal year, over every
// note stored so far, what the houses expected on the run's as_of date, counting only what
// was known then. Each run keeps its rows, so the consensus of any past run reads back as it
// was.
#pragma once

#include <cstdint>
#include <string>

#include "store/sqlite_database.h"

// How many days back a house's latest estimate counts as a recent revision (up, down).
inline constexpr int kRevisionDays = 28;

// How many days back an estimate counts in the consensus unless the settings say otherwise.
inline constexpr int kDefaultWindowDays = 180;

struct SnapshotOf {
  int64_t runId = 0;
  std::string asOf;  // "YYYY-MM-DD"
  // An estimate older than asOf minus this many days does not count.
  int windowDays = kDefaultWindowDays;
};

// Adds the consensus rows of the run (inside its write transaction). Per code and fiscal
// year of the estimates view, each house's latest estimate (greatest date_iso, then note_id)
// dated on or before asOf counts when it is dated asOf minus windowDays or later. houses,
// mean, median, min, max are summarizeFigures of the counted figures as written; stddev the
// sample standard deviation, NULL for one house; up and down the counted houses whose latest
// estimate is dated after asOf minus kRevisionDays and is above or below that house's
// previous estimate (as the revisions view compares them); latest the newest date_iso among
// the counted. A code and year that no house counts for gets no row.
bool storeConsensusSnapshot(Database& db, const SnapshotOf& snapshot, std::string* err);
