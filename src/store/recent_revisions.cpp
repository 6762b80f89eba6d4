#include "store/recent_revisions.h"

#include <string_view>

#include "export/calendar_dates.h"
#include "store/consensus_snapshot.h"
#include "text/gbk_conversion.h"

namespace {

constexpr const char* kRecentRevisions = R"sql(
SELECT code, house, fiscal_year, date_iso, prev_date_iso, prev_eps, eps, direction
FROM revisions
WHERE date_iso > ?1 AND date_iso <= ?2
ORDER BY date_iso DESC, note_id DESC, fiscal_year
)sql";

RevisionDirection directionOf(std::string_view text) {
  if (text == "up") return RevisionDirection::kUp;
  if (text == "down") return RevisionDirection::kDown;
  return RevisionDirection::kSame;
}

}  // namespace

bool readRecentRevisions(Database& db, const std::string& asOf, std::vector<RevisionRow>* rows,
                         std::string* err) {
  Statement query;
  if (!query.prepare(db, kRecentRevisions, err)) return false;
  query.bind(1, daysBefore(asOf, kRevisionDays));
  query.bind(2, asOf);
  rows->clear();
  for (;;) {
    const Step step = query.step(err);
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) return true;
    RevisionRow& row = rows->emplace_back();
    row.code = utf8ToGbk(query.text(0));
    row.house = utf8ToGbk(query.text(1));
    row.fiscalYear = static_cast<int>(query.integer(2));
    row.dateIso = query.text(3);
    row.prevDateIso = query.text(4);
    row.prevEps = query.real(5);
    row.eps = query.real(6);
    row.change = row.eps - row.prevEps;  // as the view computes it
    row.direction = directionOf(query.text(7));
  }
}
