// The revisions of the last four weeks, read back from the history for a report of the run:
// which house raised or cut which year's EPS for which code, newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/sqlite_database.h"

// One row of the revisions view. Texts are UTF-8, as the database holds them.
struct RevisionRow {
  std::string code;
  std::string house;
  int64_t fiscalYear = 0;
  std::string dateIso;
  std::string prevDateIso;
  double prevEps = 0;
  double eps = 0;
  std::optional<double> change;  // none when the figures lie beyond the range of doubles
  std::string direction;         // "up", "down" or "same"
};

// The revisions dated within the kRevisionDays (28) days up to asOf, after asOf minus 28 days
// and not after asOf: newest first (date_iso, then note_id, descending), then by fiscal year.
// False with SQLite's message in *err.
bool readRecentRevisions(Database& db, const std::string& asOf, std::vector<RevisionRow>* rows,
                         std::string* err);

// The same from the database file at path, which must hold a history.
bool readRecentRevisions(const std::string& path, const std::string& asOf,
                         std::vector<RevisionRow>* rows, std::string* err);
