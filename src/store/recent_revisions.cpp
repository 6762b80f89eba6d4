#include "store/recent_revisions.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "export/calendar_dates.h"
#include "store/consensus_snapshot.h"
#include "text/gbk_conversion.h"

namespace {

// The houses with a note in the days read, and then each one's revisions of those days: the
// view works out a house's revisions from its own notes alone.
constexpr const char* kHousesWithNotes = R"sql(
SELECT DISTINCT code, house FROM notes WHERE date_iso > ?1 AND date_iso <= ?2 AND house <> ''
)sql";

// The figures as the two notes write them: eps1 for the note's year, eps2 and eps3 for the
// years after.
constexpr const char* kRevisionsOfHouse = R"sql(
SELECT r.code, r.house, r.fiscal_year, r.date_iso, r.prev_date_iso,
       CASE r.fiscal_year - CAST(p.year AS INTEGER)
         WHEN 0 THEN p.eps1 WHEN 1 THEN p.eps2 ELSE p.eps3 END,
       CASE r.fiscal_year - CAST(n.year AS INTEGER)
         WHEN 0 THEN n.eps1 WHEN 1 THEN n.eps2 ELSE n.eps3 END,
       r.direction, n.last_run, n.page_position, r.note_id
FROM revisions AS r
  JOIN notes AS n ON n.note_id = r.note_id
  JOIN notes AS p ON p.note_id = r.prev_note_id
WHERE r.code = ?3 AND r.house = ?4 AND r.date_iso > ?1 AND r.date_iso <= ?2
)sql";

RevisionDirection directionOf(std::string_view text) {
  if (text == "up") return RevisionDirection::kUp;
  if (text == "down") return RevisionDirection::kDown;
  return RevisionDirection::kSame;
}

// A row with the keys of the revisions view's order, newest first.
struct OrderedRow {
  RevisionRow row;
  int64_t lastRun = 0;
  int64_t pagePosition = 0;
  bool hasPosition = false;
  int64_t noteId = 0;
};

bool isNewerFirst(const OrderedRow& a, const OrderedRow& b) {
  // Of one day: seen last by a later run, then printed first (a place known before none),
  // then stored first.
  const auto key = [](const OrderedRow& r) {
    return std::make_tuple(std::string_view(r.row.dateIso), r.lastRun, !r.hasPosition,
                           -r.pagePosition, -r.noteId);
  };
  if (key(a) != key(b)) return key(a) > key(b);
  return a.row.fiscalYear < b.row.fiscalYear;
}

}  // namespace

bool readRecentRevisions(Database& db, const std::string& asOf, std::vector<RevisionRow>* rows,
                         std::string* err) {
  Statement houses;
  Statement revisions;
  if (!houses.prepare(db, kHousesWithNotes, err) ||
      !revisions.prepare(db, kRevisionsOfHouse, err)) {
    return false;
  }
  const std::string after = daysBefore(asOf, kRevisionDays);
  houses.bind(1, after);
  houses.bind(2, asOf);
  std::vector<OrderedRow> found;
  for (;;) {
    const Step step = houses.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) break;
    revisions.bind(1, after);
    revisions.bind(2, asOf);
    revisions.bind(3, houses.text(0));
    revisions.bind(4, houses.text(1));
    for (Step revision; (revision = revisions.step(err)) != Step::kDone;) {
      if (revision == Step::kFailed) return false;
      OrderedRow& ordered = found.emplace_back();
      RevisionRow& row = ordered.row;
      row.code = utf8ToGbk(revisions.text(0));
      row.house = utf8ToGbk(revisions.text(1));
      row.fiscalYear = static_cast<int>(revisions.integer(2));
      row.dateIso = revisions.text(3);
      row.prevDateIso = revisions.text(4);
      row.prevFigure = revisions.text(5);
      row.figure = revisions.text(6);
      row.direction = directionOf(revisions.text(7));
      ordered.lastRun = revisions.integer(8);
      ordered.hasPosition = !revisions.isNull(9);
      ordered.pagePosition = revisions.integer(9);
      ordered.noteId = revisions.integer(10);
    }
    revisions.reset();
  }
  std::sort(found.begin(), found.end(), isNewerFirst);
  rows->clear();
  rows->reserve(found.size());
  for (OrderedRow& ordered : found) rows->push_back(std::move(ordered.row));
  return true;
}
