// What the history database says of a run, for the run's workbook: the consensus as the
// database keeps it for the run, the recent revisions, how each listed code's consensus moved
// over the last runs, and which of the run's records are notes stored for the first time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/revision_row.h"

// One group of the database's consensus as of the run: a code and fiscal year with houses.
struct ConsensusRow {
  std::string code;  // GBK, as the records hold it
  int64_t fiscalYear = 0;
  int64_t houses = 0;
  double mean = 0;  // each rounded to 4 decimals, as stored
  double median = 0;
  double min = 0;
  double max = 0;
  std::optional<double> stddev;  // none for one house
  int64_t up = 0;
  int64_t down = 0;
  std::string latest;  // YYYY-MM-DD
};

// One listed code's fiscal year: its consensus mean as of each run date of the trend, none
// where the group had no houses then.
struct TrendRow {
  std::string code;  // GBK, as listed
  int fiscalYear = 0;
  std::vector<std::optional<double>> means;  // one per date, oldest first
};

// The consensus of the listed codes over the last run dates, oldest first.
struct ConsensusTrend {
  std::vector<std::string> dates;  // YYYY-MM-DD
  std::vector<TrendRow> rows;      // by code in list order, then by fiscal year
};

struct WorkbookHistory {
  int windowDays = 0;             // of the run's consensus
  std::vector<bool> recordIsNew;  // one per record of the run, in order
  std::vector<ConsensusRow> consensus;
  std::vector<RevisionRow> revisions;
  ConsensusTrend trend;
};
