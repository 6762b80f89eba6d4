#include "store/consensus_snapshot.h"

#include <optional>
#include <string_view>
#include <vector>

#include "export/calendar_dates.h"
#include "export/decimal_figures.h"

namespace {

// Every estimate known on as_of with its figure as written, grouped by code, fiscal year and
// house, each house's in the order of the revisions view.
constexpr const char* kEstimatesKnownOn = R"sql(
SELECT e.code, e.fiscal_year, e.house, e.date_iso, e.eps,
       CASE e.fiscal_year - CAST(n.year AS INTEGER)
         WHEN 0 THEN n.eps1 WHEN 1 THEN n.eps2 ELSE n.eps3 END
FROM estimates AS e JOIN notes AS n ON n.note_id = e.note_id
WHERE e.date_iso <= ?1
ORDER BY e.code, e.fiscal_year, e.house, e.date_iso, e.note_id
)sql";

constexpr const char* kInsertRow = R"sql(
INSERT INTO consensus (run_id, as_of, code, fiscal_year, houses, mean, median, min, max,
                       stddev, up, down, latest)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)
)sql";

struct Estimate {
  std::string dateIso;
  double eps = 0;
  std::string figure;  // as written
};

// The houses of one code and fiscal year, gathered one house after another.
class GroupOfHouses {
 public:
  GroupOfHouses(const SnapshotOf& snapshot, Statement& insert)
      : snapshot_(snapshot),
        windowStart_(daysBefore(snapshot.asOf, snapshot.windowDays)),
        recentAfter_(daysBefore(snapshot.asOf, kRevisionDays)),
        insert_(insert) {}

  // The next estimate in the query's order; a new code, year or house ends the one before.
  bool add(std::string_view code, int64_t fiscalYear, std::string_view house, Estimate estimate,
           std::string* err) {
    const bool sameGroup = started_ && code == code_ && fiscalYear == fiscalYear_;
    if (!sameGroup || house != house_) endHouse();
    if (!sameGroup) {
      if (!endGroup(err)) return false;
      code_ = code;
      fiscalYear_ = fiscalYear;
      started_ = true;
    }
    house_ = house;
    previous_ = std::move(latest_);
    latest_ = std::move(estimate);
    return true;
  }

  bool end(std::string* err) {
    endHouse();
    return endGroup(err);
  }

 private:
  void endHouse() {
    if (latest_ && latest_->dateIso >= windowStart_) {
      figures_.push_back(latest_->figure);
      if (latest_->dateIso > newest_) newest_ = latest_->dateIso;
      if (previous_ && latest_->dateIso > recentAfter_) {
        up_ += latest_->eps > previous_->eps;
        down_ += latest_->eps < previous_->eps;
      }
    }
    latest_.reset();
    previous_.reset();
  }

  bool endGroup(std::string* err) {
    if (figures_.empty()) return true;
    const FigureSummary summary =
        summarizeFigures(std::vector<std::string_view>(figures_.begin(), figures_.end()));
    insert_.bind(1, snapshot_.runId);
    insert_.bind(2, snapshot_.asOf);
    insert_.bind(3, code_);
    insert_.bind(4, fiscalYear_);
    insert_.bind(5, static_cast<int64_t>(figures_.size()));
    insert_.bind(6, plainDecimalAsDouble(summary.mean));
    insert_.bind(7, plainDecimalAsDouble(summary.median));
    insert_.bind(8, plainDecimalAsDouble(summary.min));
    insert_.bind(9, plainDecimalAsDouble(summary.max));
    if (summary.stddev) {
      insert_.bind(10, *summary.stddev);
    } else {
      insert_.bindNull(10);
    }
    insert_.bind(11, up_);
    insert_.bind(12, down_);
    insert_.bind(13, newest_);
    const bool inserted = insert_.step(err) == Step::kDone;
    insert_.reset();
    figures_.clear();
    newest_.clear();
    up_ = down_ = 0;
    return inserted;
  }

  const SnapshotOf& snapshot_;
  const std::string windowStart_;  // the oldest date that counts
  const std::string recentAfter_;  // revisions dated after this are recent
  Statement& insert_;
  bool started_ = false;
  std::string code_;
  int64_t fiscalYear_ = 0;
  std::string house_;
  std::optional<Estimate> latest_;    // of the house so far
  std::optional<Estimate> previous_;  // the one before it
  std::vector<std::string> figures_;  // the counted houses' latest figures
  std::string newest_;
  int64_t up_ = 0;
  int64_t down_ = 0;
};

}  // namespace

bool storeConsensusSnapshot(Database& db, const SnapshotOf& snapshot, std::string* err) {
  Statement estimates;
  Statement insert;
  if (!estimates.prepare(db, kEstimatesKnownOn, err) || !insert.prepare(db, kInsertRow, err)) {
    return false;
  }
  estimates.bind(1, snapshot.asOf);
  GroupOfHouses group(snapshot, insert);
  for (;;) {
    const Step step = estimates.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) break;
    Estimate estimate{std::string(estimates.text(3)), estimates.real(4),
                      std::string(estimates.text(5))};
    if (!group.add(estimates.text(0), estimates.integer(1), estimates.text(2), std::move(estimate),
                   err)) {
      return false;
    }
  }
  return group.end(err);
}
