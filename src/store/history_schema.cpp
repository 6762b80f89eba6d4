#include "store/history_schema.h"

#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// A figure counts as an estimate where it is a plain decimal (an optional "-", digits, and
// optionally a point and digits: only "-", digits and points, a digit or "-" and a digit
// first, no "-" further on, one point at most, none at the end) and the note has an ISO date
// and a year of four digits. GLOB and length() stop at a NUL; the length of the bytes does
// not, and differs from length() for any byte beyond ASCII too.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE runs (
  run_id INTEGER PRIMARY KEY,
  started_at TEXT NOT NULL,
  finished_at TEXT NOT NULL,
  as_of TEXT NOT NULL,
  codes INTEGER NOT NULL,
  pages_downloaded INTEGER NOT NULL,
  pages_failed INTEGER NOT NULL,
  notes_accepted INTEGER NOT NULL,
  notes_rejected INTEGER NOT NULL,
  notes_new INTEGER NOT NULL,
  version TEXT NOT NULL
);

CREATE TABLE notes (
  note_id INTEGER PRIMARY KEY,
  code TEXT NOT NULL,
  date TEXT NOT NULL,
  house TEXT NOT NULL,
  comment TEXT NOT NULL,
  year TEXT NOT NULL,
  eps1 TEXT NOT NULL,
  eps2 TEXT NOT NULL,
  eps3 TEXT NOT NULL,
  date_iso TEXT,
  first_run INTEGER NOT NULL REFERENCES runs (run_id),
  last_run INTEGER NOT NULL REFERENCES runs (run_id),
  UNIQUE (code, date, house, comment, year, eps1, eps2, eps3)
);

CREATE TABLE consensus (
  run_id INTEGER NOT NULL REFERENCES runs (run_id),
  as_of TEXT NOT NULL,
  code TEXT NOT NULL,
  fiscal_year INTEGER NOT NULL,
  houses INTEGER NOT NULL,
  mean REAL,
  median REAL,
  min REAL,
  max REAL,
  stddev REAL,
  up INTEGER NOT NULL,
  down INTEGER NOT NULL,
  latest TEXT NOT NULL,
  PRIMARY KEY (run_id, code, fiscal_year)
);

CREATE VIEW estimates AS
SELECT note_id, code, house, date_iso, fiscal_year, CAST(figure AS REAL) AS eps
FROM (
  SELECT note_id, code, house, date_iso, first_year + ahead AS fiscal_year,
         CASE ahead WHEN 0 THEN eps1 WHEN 1 THEN eps2 ELSE eps3 END AS figure
  FROM (
    SELECT note_id, code, house, date_iso, CAST(year AS INTEGER) AS first_year,
           eps1, eps2, eps3
    FROM notes
    WHERE date_iso IS NOT NULL
      AND year GLOB '[0-9][0-9][0-9][0-9]' AND length(CAST(year AS BLOB)) = 4
  )
  JOIN (SELECT 0 AS ahead UNION ALL SELECT 1 UNION ALL SELECT 2)
)
WHERE figure NOT GLOB '*[^-0-9.]*'
  AND (figure GLOB '[0-9]*' OR figure GLOB '-[0-9]*')
  AND figure NOT GLOB '?*-*' AND figure NOT GLOB '*.*.*' AND figure NOT GLOB '*.'
  AND length(figure) = length(CAST(figure AS BLOB));

CREATE VIEW revisions AS
SELECT code, house, fiscal_year, date_iso, eps, prev_date_iso, prev_eps,
       eps - prev_eps AS change,
       CASE WHEN eps > prev_eps THEN 'up' WHEN eps < prev_eps THEN 'down' ELSE 'same' END
         AS direction,
       note_id, prev_note_id
FROM (
  SELECT code, house, fiscal_year, date_iso, eps, note_id,
         lag(date_iso) OVER earlier AS prev_date_iso,
         lag(eps) OVER earlier AS prev_eps,
         lag(note_id) OVER earlier AS prev_note_id
  FROM estimates
  WINDOW earlier AS (PARTITION BY code, house, fiscal_year ORDER BY date_iso, note_id)
)
WHERE prev_note_id IS NOT NULL;

CREATE VIEW consensus_latest AS
SELECT run_id, as_of, code, fiscal_year, houses, mean, median, min, max, stddev, up, down,
       latest
FROM consensus
WHERE run_id = (SELECT max(run_id) FROM runs);

PRAGMA user_version = 1;
)sql";

// The layout of each version from the one before it, in order: kMigrations[0] makes
// version 1 from an empty file.
constexpr const char* kMigrations[] = {kVersion1};
static_assert(std::size(kMigrations) == kHistoryVersion);

bool readInteger(Database& db, std::string_view sql, int64_t* value, std::string* err) {
  Statement query;
  if (!query.prepare(db, sql, err)) return false;
  if (query.step(err) != Step::kRow) return false;
  *value = query.integer(0);
  return true;
}

bool readVersion(Database& db, int64_t* version, std::string* err) {
  if (!readInteger(db, "PRAGMA user_version", version, err)) return false;
  if (*version > kHistoryVersion) {
    *err = "user_version " + std::to_string(*version) +
           ": made by a newer version of the program, which knows " +
           std::to_string(kHistoryVersion);
    return false;
  }
  return true;
}

}  // namespace

bool prepareHistory(Database& db, std::string* err) {
  int64_t version = 0;
  if (!readVersion(db, &version, err)) return false;
  int64_t objects = 0;
  if (version == 0 && !readInteger(db, "SELECT count(*) FROM sqlite_schema", &objects, err)) {
    return false;
  }
  if (objects > 0) {
    *err = "user_version 0 but tables in it: the database of another program";
    return false;
  }
  return db.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", err);
}

bool migrateHistory(Database& db, std::string* err) {
  int64_t version = 0;
  if (!readVersion(db, &version, err)) return false;
  for (; version < kHistoryVersion; ++version) {
    if (!db.execute(kMigrations[version], err)) return false;
  }
  return true;
}
