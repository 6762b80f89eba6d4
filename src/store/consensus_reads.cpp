/*
 * Reads consensus figures back from the history for one run or for a series of dates. The snapshot
 * hops from group to group through the key and asks for each group's newest row up to the run. The
 * trend first picks the last run of each date, then reads each group's rows across those runs once
 * and finds the mean for each date in memory. Codes are converted on the way, as the tables hold
 * UTF-8 and the callers use GBK.
 */
#include "store/consensus_reads.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "export/csv_file.h"
#include "store/consensus_history.h"
#include "text/gbk_conversion.h"

namespace {

// The group that follows (?1, ?2) in the key's order: one step through the key per group,
// however many runs each group has rows of.
constexpr const char* kNextGroup = R"sql(
SELECT code, fiscal_year FROM consensus
WHERE (code, fiscal_year) > (?1, ?2)
ORDER BY code, fiscal_year
LIMIT 1
)sql";

// The last run of each date, the newest dates first.
constexpr const char* kRunDates = R"sql(
SELECT as_of, max(run_id) FROM runs
WHERE run_id <= ?1
GROUP BY as_of
ORDER BY as_of DESC
LIMIT ?2
)sql";

// A group's rows from its newest at or before the run ?3 up to the run ?4, in run order.
constexpr const char* kGroupRows = R"sql(
SELECT run_id, houses, mean FROM consensus
WHERE code = ?1 AND fiscal_year = ?2 AND run_id <= ?4
  AND run_id >= coalesce((SELECT max(run_id) FROM consensus
                          WHERE code = ?1 AND fiscal_year = ?2 AND run_id <= ?3), 0)
ORDER BY run_id
)sql";

// meansAt() needs these sorted by run. A row without a mean still matters: it hides the older row
// before it.
struct GroupRow {
  int64_t runId = 0;
  std::optional<double> mean;  // none where the group had no houses
};

struct RunDate {
  std::string date;
  int64_t runId = 0;
};

bool readRunDates(Database& db, const TrendSpan& span, std::vector<RunDate>* dates,
                  std::string* err) {
  Statement query;
  if (!query.prepare(db, kRunDates, err)) return false;
  query.bind(1, span.runId);
  query.bind(2, static_cast<int64_t>(span.dates));
  for (Step step; (step = query.step(err)) != Step::kDone;) {
    if (step == Step::kFailed) return false;
    dates->push_back({std::string(query.text(0)), query.integer(1)});
  }
  // The query sorts newest first so that its limit keeps the latest dates; callers want them
  // oldest first.
  std::reverse(dates->begin(), dates->end());
  return true;
}

// The group's mean as of each run date: its last row at or before the date's run.
std::vector<std::optional<double>> meansAt(const std::vector<RunDate>& dates,
                                           const std::vector<GroupRow>& rows) {
  std::vector<std::optional<double>> means;
  means.reserve(dates.size());
  for (const RunDate& date : dates) {
    // Finds the first row after the date's run, so the one before it is the row in force. With
    // rows of runs 3 and 7, dates at runs 2, 5 and 7 give none, the mean of run 3 and the mean of
    // run 7.
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), date.runId,
                         [](int64_t runId, const GroupRow& row) { return runId < row.runId; });
    means.push_back(after == rows.begin() ? std::nullopt : std::prev(after)->mean);
  }
  return means;
}

}  // namespace

bool readConsensusOfRun(Database& db, int64_t runId, std::vector<ConsensusRow>* rows,
                        std::string* err) {
  Statement next;
  Statement newest;
  if (!next.prepare(db, kNextGroup, err) || !newest.prepare(db, kNewestConsensusRow, err)) {
    return false;
  }
  rows->clear();
  std::string code;
  // With the empty code, the lowest possible year makes a starting key that sorts before every
  // group with a code.
  int64_t fiscalYear = std::numeric_limits<int64_t>::min();
  for (;;) {
    next.bind(1, code);
    next.bind(2, fiscalYear);
    const Step step = next.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) break;
    // The key is kept in our own variables before the reset, and becomes the starting point of the
    // next search.
    code = next.text(0);
    fiscalYear = next.integer(1);
    next.reset();

    std::optional<ConsensusFigures> figures;
    if (!readNewestConsensusRow(newest, code, fiscalYear, runId, &figures, err)) return false;
    // A group whose newest row has no houses had vanished by this run, and one without a row had
    // not yet appeared.
    if (figures && figures->houses > 0) {
      // The workbook row holds plain numbers for these four figures, so a missing one becomes 0;
      // stddev alone may stay empty.
      rows->push_back({utf8ToGbk(code), fiscalYear, figures->houses, figures->mean.value_or(0),
                       figures->median.value_or(0), figures->min.value_or(0),
                       figures->max.value_or(0), figures->stddev, figures->up, figures->down,
                       figures->latest.value_or("")});
    }
  }
  return true;
}

bool readConsensusTrend(Database& db, const TrendSpan& span, const std::vector<std::string>& codes,
                        ConsensusTrend* trend, std::string* err) {
  std::vector<RunDate> dates;
  Statement groupRows;
  if (!readRunDates(db, span, &dates, err) || !groupRows.prepare(db, kGroupRows, err)) {
    return false;
  }
  trend->dates.clear();
  trend->rows.clear();
  for (const RunDate& date : dates) trend->dates.push_back(date.date);
  // The dates are in date order, but run ids need not rise with them, so the span of runs to read
  // is searched for by id.
  const auto [earliest, latest] =
      std::minmax_element(dates.begin(), dates.end(),
                          [](const RunDate& a, const RunDate& b) { return a.runId < b.runId; });
  std::set<std::string> seen;
  for (const std::string& code : codes) {
    // insert() reports false for a code already seen, so a repeat adds no second set of rows.
    if (!seen.insert(code).second) continue;
    const std::string stored = fileText(code, CsvEncoding::kUtf8WithMark);
    for (int year = span.firstYear; year < span.firstYear + span.years; ++year) {
      std::vector<GroupRow> rows;
      // Without dates, earliest and latest point past the end and must not be read.
      if (!dates.empty()) {
        groupRows.bind(1, stored);
        groupRows.bind(2, static_cast<int64_t>(year));
        // The query reaches back to the newest row at or before this run, so the earliest date
        // finds its mean even when the figures last changed long before it.
        groupRows.bind(3, earliest->runId);
        groupRows.bind(4, latest->runId);
        for (Step step; (step = groupRows.step(err)) != Step::kDone;) {
          if (step == Step::kFailed) return false;
          GroupRow& row = rows.emplace_back(GroupRow{groupRows.integer(0), std::nullopt});
          // A row of no houses keeps an empty mean instead of passing on whatever the column reads
          // as.
          if (groupRows.integer(1) > 0) row.mean = groupRows.real(2);
        }
        groupRows.reset();
      }
      // Added even when the group has no rows, so each distinct code gets one line per year, with
      // as many means as there are dates.
      trend->rows.push_back({code, year, meansAt(dates, rows)});
    }
  }
  return true;
}
