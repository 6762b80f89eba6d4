// The consensus as the history keeps it: a row for a code and fiscal year only on the run
// where its figures changed, and a row of no houses when a group that had houses has none any
// more. The consensus as of a run is each group's newest row at or before it, leaving out the
// groups whose newest row has no houses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/sqlite_database.h"

// What a consensus row says of its group; rows of no houses have no figures and no date.
struct ConsensusFigures {
  int64_t houses = 0;
  std::optional<double> mean;
  std::optional<double> median;
  std::optional<double> min;
  std::optional<double> max;
  std::optional<double> stddev;
  int64_t up = 0;
  int64_t down = 0;
  std::optional<std::string> latest;  // "YYYY-MM-DD"

  bool operator==(const ConsensusFigures&) const = default;
};

// The figures of the columns houses, mean, median, min, max, stddev, up, down and latest of a
// query's row, the first of them at column `first`.
ConsensusFigures consensusFiguresAt(const Statement& row, int first);

// Binds the figures to the parameters ?first to ?first+8 in the same order.
void bindConsensusFigures(Statement& statement, int first, const ConsensusFigures& figures);

// The query of a group's newest row at or before a run (code ?1, fiscal year ?2, run ?3): the
// group's consensus as of that run.
extern const char* const kNewestConsensusRow;

// Runs a statement prepared from kNewestConsensusRow and resets it: *figures is the row's, or
// empty where the group has no row up to the run.
bool readNewestConsensusRow(Statement& query, std::string_view code, int64_t fiscalYear,
                            int64_t runId, std::optional<ConsensusFigures>* figures,
                            std::string* err);

// Moves the rows of version 1's table consensus, which holds every run's whole snapshot, into
// the table compact_consensus (of version 2's layout): a group's row stays where it differs
// from the group's row of the run before, and where a group is missing from a run after it had
// a row, a row of no houses takes that run's place. Every run's consensus reads back from the
// compact rows as version 1 stored it.
bool compactVersion1Consensus(Database& db, std::string* err);
