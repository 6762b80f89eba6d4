// What the run's workbook takes from the history database once the run is stored in it: the
// consensus as of the run, the recent revisions, the trend of the listed codes and which of
// the run's records are new.
#pragma once

#include <string>

#include "export/workbook_history.h"
#include "store/run_store.h"
#include "store/sqlite_database.h"

// Reads it all for the run that storeRunIn stored as *stored: readConsensusOfRun,
// readRecentRevisions, and readConsensusTrend of the listed codes (run.pages, in list order)
// over the trend sheet's last run dates and fiscal years from the year of run.asOf. False with
// SQLite's message in *err.
bool readWorkbookHistory(Database& db, const RunToStore& run, const StoredRun& stored,
                         WorkbookHistory* history, std::string* err);
