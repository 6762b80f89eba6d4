// The revisions of the last four weeks, read back from the history for a report of the run:
// which house raised or cut which year's EPS for which code, newest first.
#pragma once

#include <string>
#include <vector>

#include "export/revision_row.h"
#include "store/sqlite_database.h"

// The rows of the revisions view dated within the kRevisionDays (28) days up to asOf, after
// asOf minus 28 days and not after asOf: newest first (date_iso, then note_id, descending),
// then by fiscal year, with the two figures as their notes write them. Codes and houses come
// back as GBK, as the records hold them. False with SQLite's message in *err.
bool readRecentRevisions(Database& db, const std::string& asOf, std::vector<RevisionRow>* rows,
                         std::string* err);
