#include "store/consensus_snapshot.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "export/calendar_dates.h"
#include "export/decimal_figures.h"
#include "export/field_values.h"
#include "store/consensus_history.h"

namespace {

// A run whose window the runs table does not know (one stored before windows were kept)
// counted no estimate older than this.
constexpr int kLongestWindowDays = 3650;

constexpr const char* kRunBefore = R"sql(
SELECT as_of, window_days FROM runs WHERE run_id < ?1 ORDER BY run_id DESC LIMIT 1
)sql";

// The notes dated from ?1 to ?2 that the run ?3 knew, with their figures as written and as the
// estimates view reads them, and what orders a house's notes of one day.
constexpr const char* kNotesDated = R"sql(
SELECT code, house, date_iso, year, eps1, eps2, eps3, CAST(eps1 AS REAL), CAST(eps2 AS REAL),
       CAST(eps3 AS REAL), last_run, page_position, note_id
FROM notes
WHERE date_iso >= ?1 AND date_iso <= ?2 AND first_run <= ?3
)sql";

// The house's estimate that comes last before the date ?4, in the same order.
constexpr const char* kEstimateBefore = R"sql(
SELECT e.eps
FROM estimates AS e JOIN notes AS n ON n.note_id = e.note_id
WHERE e.code = ?1 AND e.house = ?2 AND e.fiscal_year = ?3 AND e.date_iso < ?4
  AND n.first_run <= ?5
ORDER BY e.date_iso DESC, n.last_run DESC, n.page_position, e.note_id
LIMIT 1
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

// What the run reads: from the start of its window, or of the run before's if that began
// earlier, so that every group that had houses then is looked at again; up to its as_of, or
// the run before's if that is later.
struct DatesRead {
  std::string from;
  std::string to;
};

bool datesRead(Database& db, const SnapshotOf& snapshot, DatesRead* dates, std::string* err) {
  dates->from = daysBefore(snapshot.asOf, snapshot.windowDays);
  dates->to = snapshot.asOf;
  Statement before;
  if (!before.prepare(db, kRunBefore, err)) return false;
  before.bind(1, snapshot.runId);
  const Step step = before.step(err);
  if (step == Step::kFailed) return false;
  if (step == Step::kRow) {
    const std::string asOf(before.text(0));
    const int window = before.isNull(1) ? kLongestWindowDays : static_cast<int>(before.integer(1));
    dates->from = std::min(dates->from, daysBefore(asOf, window));
    dates->to = std::max(dates->to, asOf);
  }
  return true;
}

// The statements of the snapshot, prepared once.
struct SnapshotStatements {
  Statement notes;
  Statement estimateBefore;
  Statement newestRow;
  Statement insert;

  bool prepare(Database& db, std::string* err) {
    return notes.prepare(db, kNotesDated, err) &&
           estimateBefore.prepare(db, kEstimateBefore, err) &&
           newestRow.prepare(db, kNewestConsensusRow, err) && insert.prepare(db, kInsertRow, err);
  }
};

// The houses of one code and fiscal year, gathered one house after another.
class GroupOfHouses {
 public:
  GroupOfHouses(const SnapshotOf& snapshot, const DatesRead& dates, SnapshotStatements& sql)
      : snapshot_(snapshot),
        dates_(dates),
        windowStart_(daysBefore(snapshot.asOf, snapshot.windowDays)),
        recentAfter_(daysBefore(snapshot.asOf, kRevisionDays)),
        sql_(sql) {}

  // The next estimate in the query's order; a new code, year or house ends the one before.
  bool add(std::string_view code, int64_t fiscalYear, std::string_view house, Estimate estimate,
           std::string* err) {
    const bool sameGroup = started_ && code == code_ && fiscalYear == fiscalYear_;
    if (!sameGroup || house != house_) {
      if (!endHouse(err)) return false;
    }
    if (!sameGroup) {
      if (!endGroup(err)) return false;
      code_ = code;
      fiscalYear_ = fiscalYear;
      started_ = true;
    }
    if (house != house_ || !sameGroup) {
      house_ = house;
      first_ = true;
    }
    // Estimates dated after as_of were not known then; they come last in a house's order.
    if (estimate.dateIso > snapshot_.asOf) return true;
    previous_ = std::move(latest_);
    latest_ = std::move(estimate);
    latestIsFirstRead_ = first_;
    first_ = false;
    return true;
  }

  bool end(std::string* err) { return endHouse(err) && endGroup(err); }

 private:
  // A note without a house cannot be told apart from another house's: it counts for nothing.
  bool endHouse(std::string* err) {
    if (latest_ && !house_.empty() && latest_->dateIso >= windowStart_) {
      figures_.push_back(latest_->figure);
      if (latest_->dateIso > newest_) newest_ = latest_->dateIso;
      if (latest_->dateIso > recentAfter_) {
        std::optional<double> before;
        if (previous_) {
          before = previous_->eps;
        } else if (latestIsFirstRead_ && !estimateBeforeRead(&before, err)) {
          return false;
        }
        if (before) {
          up_ += latest_->eps > *before;
          down_ += latest_->eps < *before;
        }
      }
    }
    latest_.reset();
    previous_.reset();
    return true;
  }

  // The house's estimate before the first one read, which the read began after.
  bool estimateBeforeRead(std::optional<double>* eps, std::string* err) {
    Statement& query = sql_.estimateBefore;
    query.bind(1, code_);
    query.bind(2, house_);
    query.bind(3, fiscalYear_);
    query.bind(4, dates_.from);
    query.bind(5, snapshot_.runId);
    const Step step = query.step(err);
    if (step == Step::kRow) *eps = query.real(0);
    query.reset();
    return step != Step::kFailed;
  }

  ConsensusFigures figures() const {
    ConsensusFigures made;
    if (figures_.empty()) return made;
    const FigureSummary summary =
        summarizeFigures(std::vector<std::string_view>(figures_.begin(), figures_.end()));
    made.houses = static_cast<int64_t>(figures_.size());
    made.mean = plainDecimalAsDouble(summary.mean);
    made.median = plainDecimalAsDouble(summary.median);
    made.min = plainDecimalAsDouble(summary.min);
    made.max = plainDecimalAsDouble(summary.max);
    made.stddev = summary.stddev;
    made.up = up_;
    made.down = down_;
    made.latest = newest_;
    return made;
  }

  // A row where the group's figures differ from its newest row, and a row of no houses where
  // a group that had houses has none any more.
  bool endGroup(std::string* err) {
    if (!started_) return true;
    const ConsensusFigures now = figures();
    figures_.clear();
    newest_.clear();
    up_ = down_ = 0;
    std::optional<ConsensusFigures> stored;
    if (!readNewestConsensusRow(sql_.newestRow, code_, fiscalYear_, snapshot_.runId, &stored,
                                err)) {
      return false;
    }
    if (stored ? *stored == now : now.houses == 0) return true;
    Statement& insert = sql_.insert;
    insert.bind(1, snapshot_.runId);
    insert.bind(2, snapshot_.asOf);
    insert.bind(3, code_);
    insert.bind(4, fiscalYear_);
    bindConsensusFigures(insert, 5, now);
    return insert.finish(err);
  }

  const SnapshotOf& snapshot_;
  const DatesRead& dates_;
  const std::string windowStart_;  // the oldest date that counts
  const std::string recentAfter_;  // revisions dated after this are recent
  SnapshotStatements& sql_;
  bool started_ = false;
  std::string code_;
  int64_t fiscalYear_ = 0;
  std::string house_;
  bool first_ = true;                 // no estimate of the house read yet
  std::optional<Estimate> latest_;    // of the house so far
  std::optional<Estimate> previous_;  // the one before it
  bool latestIsFirstRead_ = false;
  std::vector<std::string> figures_;  // the counted houses' latest figures
  std::string newest_;
  int64_t up_ = 0;
  int64_t down_ = 0;
};

// An estimate of a note read, with what orders it among its house's.
struct DatedEstimate {
  std::string code;
  int64_t fiscalYear = 0;
  std::string house;
  std::optional<int64_t> position;
  int64_t lastRun = 0;
  int64_t noteId = 0;
  Estimate estimate;
};

// The order of the revisions view: by code, fiscal year and house, then a house's by date,
// and of one day the one a later run saw last, then the one printed first (a place before
// none), then the one stored first is the later.
bool comesBefore(const DatedEstimate& a, const DatedEstimate& b) {
  if (a.code != b.code) return a.code < b.code;
  if (a.fiscalYear != b.fiscalYear) return a.fiscalYear < b.fiscalYear;
  if (a.house != b.house) return a.house < b.house;
  if (a.estimate.dateIso != b.estimate.dateIso) return a.estimate.dateIso < b.estimate.dateIso;
  if (a.lastRun != b.lastRun) return a.lastRun < b.lastRun;
  if (a.position != b.position) return a.position > b.position;
  return a.noteId > b.noteId;
}

// The estimates of the notes dated within the dates read, as the estimates view gives them:
// a note's year of four digits, each of its figures that is a plain decimal.
bool readEstimates(Statement& notes, std::vector<DatedEstimate>* estimates, std::string* err) {
  for (Step step; (step = notes.step(err)) != Step::kDone;) {
    if (step == Step::kFailed) return false;
    const std::string_view year = notes.text(3);
    if (!isFourDigitYear(year)) continue;
    const int64_t firstYear =
        (year[0] - '0') * 1000 + (year[1] - '0') * 100 + (year[2] - '0') * 10 + (year[3] - '0');
    for (int ahead = 0; ahead < 3; ++ahead) {
      const std::string_view figure = notes.text(4 + ahead);
      if (!plainDecimal(figure)) continue;
      DatedEstimate& made = estimates->emplace_back();
      made.code = notes.text(0);
      made.fiscalYear = firstYear + ahead;
      made.house = notes.text(1);
      if (!notes.isNull(11)) made.position = notes.integer(11);
      made.lastRun = notes.integer(10);
      made.noteId = notes.integer(12);
      made.estimate = {std::string(notes.text(2)), notes.real(7 + ahead), std::string(figure)};
    }
  }
  return true;
}

}  // namespace

bool storeConsensusSnapshot(Database& db, const SnapshotOf& snapshot, std::string* err) {
  DatesRead dates;
  SnapshotStatements sql;
  if (!datesRead(db, snapshot, &dates, err) || !sql.prepare(db, err)) return false;
  sql.notes.bind(1, dates.from);
  sql.notes.bind(2, dates.to);
  sql.notes.bind(3, snapshot.runId);
  std::vector<DatedEstimate> estimates;
  if (!readEstimates(sql.notes, &estimates, err)) return false;
  std::sort(estimates.begin(), estimates.end(), comesBefore);
  GroupOfHouses group(snapshot, dates, sql);
  for (DatedEstimate& each : estimates) {
    if (!group.add(each.code, each.fiscalYear, each.house, std::move(each.estimate), err)) {
      return false;
    }
  }
  return group.end(err);
}
