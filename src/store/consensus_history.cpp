/*
 * Keeps each group's consensus as a row per change and reads such rows back. The conversion from
 * version 1 walks the old snapshot rows sorted by group and run, and GroupCompaction turns each
 * group's rows into the few that differ from the run before, adding a row of no houses where the
 * group goes missing. The reading and binding helpers share one column order, that of
 * ConsensusFigures, and every query and insert here must keep to it.
 */
#include "store/consensus_history.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kRuns = "SELECT run_id, as_of FROM runs ORDER BY run_id";

// The order is a precondition of the compaction: a group's rows must be adjacent, and its runs
// must ascend.
constexpr const char* kVersion1Rows = R"sql(
SELECT run_id, code, fiscal_year, houses, mean, median, min, max, stddev, up, down, latest
FROM consensus
ORDER BY code, fiscal_year, run_id
)sql";

constexpr const char* kInsertCompactRow = R"sql(
INSERT INTO compact_consensus (run_id, as_of, code, fiscal_year, houses, mean, median, min,
                               max, stddev, up, down, latest)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)
)sql";

// A run's place in the sorted list of runs, not its id, tells whether two runs are neighbours, as
// ids may have gaps.
struct Run {
  int64_t id = 0;
  std::string asOf;
};

// Writes one group's compact rows while its version 1 rows come in run order.
class GroupCompaction {
 public:
  // Holds references only, so runs and insert must outlive this object, and runs must stay sorted
  // by id.
  GroupCompaction(const std::vector<Run>& runs, Statement& insert) : runs_(runs), insert_(insert) {}

  // Closes the group before, then forgets its figures so that the new group's first row is stored
  // whatever it says.
  bool start(std::string_view code, int64_t fiscalYear, std::string* err) {
    if (!finish(err)) return false;
    code_ = code;
    fiscalYear_ = fiscalYear;
    last_.reset();
    return true;
  }

  // Take runs 1 to 5 and a group with equal rows in runs 1 and 2 and a row in run 4. Run 1 is
  // stored, run 2 only moves lastAt_ on, and run 4 first stores a row of no houses for run 3, then
  // its own. finish() adds one of no houses for run 5.
  bool add(int64_t runId, const ConsensusFigures& figures, std::string* err) {
    const size_t at = indexOf(runId);
    if (last_ && lastAt_ + 1 < at && !store(lastAt_ + 1, ConsensusFigures{}, err)) return false;
    if (last_ && *last_ == figures) {
      // Nothing is written, but the run counts as seen; otherwise the next row would take it for a
      // gap.
      lastAt_ = at;
      return true;
    }
    return store(at, figures, err);
  }

  // After the group's last row: gone from every later run.
  bool finish(std::string* err) {
    // Nothing to close when the group has no row yet, reaches the last run, or already ended with
    // no houses.
    if (!last_ || lastAt_ + 1 >= runs_.size() || last_->houses == 0) return true;
    return store(lastAt_ + 1, ConsensusFigures{}, err);
  }

 private:
  size_t indexOf(int64_t runId) const {
    const auto found = std::lower_bound(runs_.begin(), runs_.end(), runId,
                                        [](const Run& run, int64_t id) { return run.id < id; });
    return static_cast<size_t>(found - runs_.begin());
  }

  bool store(size_t at, const ConsensusFigures& figures, std::string* err) {
    // A row of a run that the runs table lacks keeps its own run.
    if (at >= runs_.size()) return true;
    // A second row of no houses in succession would say nothing new, so only the position moves.
    if (last_ && last_->houses == 0 && figures.houses == 0) {
      lastAt_ = at;
      return true;
    }
    insert_.bind(1, runs_[at].id);
    insert_.bind(2, runs_[at].asOf);
    insert_.bind(3, code_);
    insert_.bind(4, fiscalYear_);
    bindConsensusFigures(insert_, 5, figures);
    const bool inserted = insert_.finish(err);
    // After a gap this holds the empty figures, so a group that returns with its old figures is
    // stored again.
    last_ = figures;
    lastAt_ = at;
    return inserted;
  }

  const std::vector<Run>& runs_;
  Statement& insert_;
  std::string code_;
  int64_t fiscalYear_ = 0;
  std::optional<ConsensusFigures> last_;
  size_t lastAt_ = 0;
};

}  // namespace

ConsensusFigures consensusFiguresAt(const Statement& row, int first) {
  ConsensusFigures figures;
  figures.houses = row.integer(first);
  figures.mean = row.optionalReal(first + 1);
  figures.median = row.optionalReal(first + 2);
  figures.min = row.optionalReal(first + 3);
  figures.max = row.optionalReal(first + 4);
  figures.stddev = row.optionalReal(first + 5);
  figures.up = row.integer(first + 6);
  figures.down = row.integer(first + 7);
  // The date is read only when it is not NULL, so that a missing date stays apart from an empty
  // text.
  if (!row.isNull(first + 8)) figures.latest = std::string(row.text(first + 8));
  return figures;
}

const char* const kNewestConsensusRow = R"sql(
SELECT houses, mean, median, min, max, stddev, up, down, latest
FROM consensus
WHERE code = ?1 AND fiscal_year = ?2 AND run_id <= ?3
ORDER BY run_id DESC
LIMIT 1
)sql";

bool readNewestConsensusRow(Statement& query, std::string_view code, int64_t fiscalYear,
                            int64_t runId, std::optional<ConsensusFigures>* figures,
                            std::string* err) {
  query.bind(1, code);
  query.bind(2, fiscalYear);
  query.bind(3, runId);
  const Step step = query.step(err);
  // Emptied before the step is judged, so a failed query leaves no figures of an earlier call
  // behind.
  figures->reset();
  if (step == Step::kRow) *figures = consensusFiguresAt(query, 0);
  // The statement goes back to its start, ready for the next call to bind and run it.
  query.reset();
  return step != Step::kFailed;
}

void bindConsensusFigures(Statement& statement, int first, const ConsensusFigures& figures) {
  statement.bind(first, figures.houses);
  statement.bindOptional(first + 1, figures.mean);
  statement.bindOptional(first + 2, figures.median);
  statement.bindOptional(first + 3, figures.min);
  statement.bindOptional(first + 4, figures.max);
  statement.bindOptional(first + 5, figures.stddev);
  statement.bind(first + 6, figures.up);
  statement.bind(first + 7, figures.down);
  statement.bindOptional(first + 8, figures.latest);
}

// Loads all runs first, since a gap shows only against the full list, then streams the old rows
// through one GroupCompaction. The first failing step, bind-and-insert or close ends it with
// false.
bool compactVersion1Consensus(Database& db, std::string* err) {
  std::vector<Run> runs;
  Statement runRows;
  if (!runRows.prepare(db, kRuns, err)) return false;
  for (Step step; (step = runRows.step(err)) != Step::kDone;) {
    if (step == Step::kFailed) return false;
    runs.push_back({runRows.integer(0), std::string(runRows.text(1))});
  }

  Statement rows;
  Statement insert;
  if (!rows.prepare(db, kVersion1Rows, err) || !insert.prepare(db, kInsertCompactRow, err)) {
    return false;
  }
  GroupCompaction group(runs, insert);
  std::string code;
  int64_t fiscalYear = 0;
  // Needed for the first row: a group with an empty code and year 0 would otherwise look like one
  // already begun.
  bool started = false;
  for (Step step; (step = rows.step(err)) != Step::kDone;) {
    if (step == Step::kFailed) return false;
    if (!started || rows.text(1) != code || rows.integer(2) != fiscalYear) {
      code = rows.text(1);
      fiscalYear = rows.integer(2);
      started = true;
      if (!group.start(code, fiscalYear, err)) return false;
    }
    if (!group.add(rows.integer(0), consensusFiguresAt(rows, 3), err)) return false;
  }
  // No later row triggers the close of the last group, so it happens here. With no rows at all
  // this does nothing and succeeds.
  return group.finish(err);
}
