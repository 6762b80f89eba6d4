// The consensus as the history keeps it, read back for a run's workbook: the whole snapshot
// as of a run, and the means of some codes over the last run dates. Both read each group
// through the consensus table's key (code, fiscal year, run), never a whole group's history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/workbook_history.h"
#include "store/sqlite_database.h"

// The consensus as of the run runId: for every code and fiscal year, the group's newest row
// at or before that run, left out where it has no houses; by code (as UTF-8 text sorts), then
// fiscal year. Codes come back as GBK. False with SQLite's message in *err.
bool readConsensusOfRun(Database& db, int64_t runId, std::vector<ConsensusRow>* rows,
                        std::string* err);

// What the trend of codes covers: the last `dates` run dates up to the run runId, and
// `years` fiscal years from firstYear on.
struct TrendSpan {
  int64_t runId = 0;
  int dates = 0;
  int firstYear = 0;
  int years = 0;
};

// The run dates (the dates of the runs up to span.runId, the last `dates` of them, oldest
// first) and, for each code (GBK, in the order given; one given twice counts once) and each
// fiscal year of the span, the consensus mean as of the last run of each date: the group's
// newest row at or before that run, none where it has no houses or there is none. False with
// SQLite's message in *err.
bool readConsensusTrend(Database& db, const TrendSpan& span, const std::vector<std::string>& codes,
                        ConsensusTrend* trend, std::string* err);
