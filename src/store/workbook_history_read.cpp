/*
 * Fills the workbook's history from the stored run: what the caller already holds is copied, then
 * the consensus, the revisions and the trend are read from the database. The reads stop at the
 * first failure, so *history may be partly filled when the result is false.
 */
#include "store/workbook_history_read.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "export/trend_sheet.h"
#include "store/consensus_reads.h"
#include "store/recent_revisions.h"

namespace {

// The year of a YYYY-MM-DD date; 0 for none.
int yearOf(const std::string& isoDate) {
  // "2026-12-24" gives 2026, as at most four characters are parsed; an empty text leaves the 0.
  int year = 0;
  std::from_chars(isoDate.data(), isoDate.data() + std::min<size_t>(4, isoDate.size()), year);
  return year;
}

}  // namespace

bool readWorkbookHistory(Database& db, const RunToStore& run, const StoredRun& stored,
                         WorkbookHistory* history, std::string* err) {
  history->windowDays = run.windowDays;
  history->recordIsNew = stored.recordIsNew;
  std::vector<std::string> codes;
  codes.reserve(run.pages.size());
  for (const PageOfRun& page : run.pages) codes.push_back(page.code);
  const TrendSpan span{.runId = stored.runId,
                       .dates = kTrendDates,
                       .firstYear = yearOf(run.asOf),
                       .years = kTrendYears};
  return readConsensusOfRun(db, stored.runId, &history->consensus, err) &&
         readRecentRevisions(db, run.asOf, &history->revisions, err) &&
         readConsensusTrend(db, span, codes, &history->trend, err);
}
