// The consensus snapshot a run writes into the history: per code and fiscal year, over every
// note stored so far, what the houses expected on the run's as_of date, counting only what
// was known then. A run adds rows only for the groups whose figures changed
// (consensus_history.h), so the consensus of any past run reads back as it was.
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
// year of the estimates view, over the notes that the run or one before it stored, each
// house's latest estimate dated on or before asOf counts when it is dated asOf minus
// windowDays or later; of two estimates of a house on the same day, the later is the one
// whose note a later run saw last, then the one printed first on its page, then the one
// stored first (the revisions view's order). A note without a house counts for nothing.
// houses, mean, median, min, max are summarizeFigures of the counted figures as written;
// stddev the sample standard deviation, NULL for one house; up and down the counted houses
// whose latest estimate is dated after asOf minus kRevisionDays and is above or below that
// house's previous estimate (as the revisions view compares them); latest the newest date_iso
// among the counted. A group's row is stored only when it differs from the group's newest
// row, and a row of no houses when a group that had houses has none any more. Only the
// estimates dated within the window (or the run before's window, to see the groups that had
// houses then) are read, and the previous estimates of the recent ones.
bool storeConsensusSnapshot(Database& db, const SnapshotOf& snapshot, std::string* err);
