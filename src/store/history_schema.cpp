#include "store/history_schema.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "store/consensus_history.h"

namespace {

// Version 1: the runs, the distinct accepted records as notes, each run's whole consensus.
constexpr const char* kVersion1Tables = R"sql(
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

)sql";

// The estimates view of versions 1 and 2. A figure counts as an estimate where it is a plain
// decimal (an optional "-", digits, and optionally a point and digits: only "-", digits and points,
// a digit or "-" and a digit first, no "-" further on, one point at most, none at the end) and the
// note has an ISO date and a year of four digits. GLOB and length() stop at a NUL; the length of
// the bytes does not, and differs from length() for any byte beyond ASCII too.
constexpr const char* kEstimatesView = R"sql(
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
)sql";

constexpr const char* kVersion1Views = R"sql(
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

// Version 2: a note is one row whatever its comment (the comment is kept as last seen),
// each note keeps its place on the page that last showed it, so that of two notes of a house
// on the same day the one printed first is the later; a note without a house counts in
// neither the revisions nor the consensus; runs record their window and the outcome of each
// listed code's page; and the consensus keeps a row only where a group's figures changed.
// Rows of version 1 that differ only in their comment become one: the earliest first_run,
// the latest last_run and the comment of the row seen last. The consensus rows move into
// compact_consensus by compactVersion1Consensus (consensus_history.h).
constexpr const char* kVersion2Tables = R"sql(
DROP VIEW consensus_latest;
DROP VIEW revisions;
DROP VIEW estimates;

ALTER TABLE runs ADD COLUMN window_days INTEGER;

CREATE TABLE merged_notes (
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
  page_position INTEGER,
  UNIQUE (code, house, date, year, eps1, eps2, eps3)
);

INSERT INTO merged_notes (note_id, code, date, house, comment, year, eps1, eps2, eps3, date_iso,
                          first_run, last_run)
SELECT first_id, code, date, house, last_comment, year, eps1, eps2, eps3, date_iso, first_seen,
       last_seen
FROM (
  SELECT code, date, house, year, eps1, eps2, eps3, date_iso,
         row_number() OVER seen_last AS nth,
         first_value(comment) OVER seen_last AS last_comment,
         min(note_id) OVER same_note AS first_id,
         min(first_run) OVER same_note AS first_seen,
         max(last_run) OVER same_note AS last_seen
  FROM notes
  WINDOW same_note AS (PARTITION BY code, house, date, year, eps1, eps2, eps3),
         seen_last AS (same_note ORDER BY last_run DESC, note_id DESC)
)
WHERE nth = 1;

DROP TABLE notes;
ALTER TABLE merged_notes RENAME TO notes;
CREATE INDEX notes_by_date ON notes (date_iso);

CREATE TABLE pages (
  run_id INTEGER NOT NULL REFERENCES runs (run_id),
  code TEXT NOT NULL,
  outcome TEXT NOT NULL,
  notes_accepted INTEGER NOT NULL,
  notes_rejected INTEGER NOT NULL,
  notes_new INTEGER NOT NULL,
  PRIMARY KEY (run_id, code)
) WITHOUT ROWID;

CREATE TABLE compact_consensus (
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
  latest TEXT,
  PRIMARY KEY (code, fiscal_year, run_id)
) WITHOUT ROWID;
)sql";

constexpr const char* kVersion2Consensus = R"sql(
DROP TABLE consensus;
ALTER TABLE compact_consensus RENAME TO consensus;
)sql";

constexpr const char* kVersion2Views = R"sql(
CREATE VIEW revisions AS
SELECT code, house, fiscal_year, date_iso, eps, prev_date_iso, prev_eps,
       eps - prev_eps AS change,
       CASE WHEN eps > prev_eps THEN 'up' WHEN eps < prev_eps THEN 'down' ELSE 'same' END
         AS direction,
       note_id, prev_note_id
FROM (
  SELECT e.code, e.house, e.fiscal_year, e.date_iso, e.eps, e.note_id,
         lag(e.date_iso) OVER earlier AS prev_date_iso,
         lag(e.eps) OVER earlier AS prev_eps,
         lag(e.note_id) OVER earlier AS prev_note_id
  FROM estimates AS e JOIN notes AS n ON n.note_id = e.note_id
  WHERE e.house <> ''
  WINDOW earlier AS (PARTITION BY e.code, e.house, e.fiscal_year
                     ORDER BY e.date_iso, n.last_run, n.page_position DESC, e.note_id DESC)
)
WHERE prev_note_id IS NOT NULL;

CREATE VIEW consensus_latest AS
SELECT run_id, as_of, code, fiscal_year, houses, mean, median, min, max, stddev, up, down,
       latest
FROM consensus AS c
WHERE run_id = (SELECT max(run_id) FROM consensus
                WHERE code = c.code AND fiscal_year = c.fiscal_year)
  AND houses > 0;

PRAGMA user_version = 2;
)sql";

// Version 3: every note item as read, kept once (item_state holds what changes from run to
// run, item_text what stays, so that moving last_run on touches little; page_digests tells
// for each code whether its page of the run that read it last had the same items), and the
// version of the decoding rules of each run.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE runs ADD COLUMN rules INTEGER;

CREATE TABLE item_state (
  item_id INTEGER PRIMARY KEY,
  code TEXT NOT NULL,
  item_key BLOB NOT NULL,
  first_run INTEGER NOT NULL REFERENCES runs (run_id),
  last_run INTEGER NOT NULL REFERENCES runs (run_id),
  page_position INTEGER NOT NULL,
  outcome TEXT NOT NULL,
  note_id INTEGER,
  rules INTEGER NOT NULL,
  UNIQUE (code, item_key)
);

CREATE TABLE item_text (
  item_id INTEGER PRIMARY KEY,
  text TEXT NOT NULL,
  raw BLOB NOT NULL,
  message TEXT
);

CREATE TABLE page_digests (
  code TEXT PRIMARY KEY,
  run_id INTEGER NOT NULL,
  digest BLOB NOT NULL
) WITHOUT ROWID;

CREATE VIEW items AS
SELECT s.item_id, s.code, t.text, t.raw, s.first_run, s.last_run, s.outcome, t.message,
       s.note_id
FROM item_state AS s JOIN item_text AS t ON t.item_id = s.item_id;

PRAGMA user_version = 3;
)sql";

bool makeVersion1(Database& db, std::string* err) {
  return db.execute(kVersion1Tables, err) && db.execute(kEstimatesView, err) &&
         db.execute(kVersion1Views, err);
}

bool makeVersion2(Database& db, std::string* err) {
  return db.execute(kVersion2Tables, err) && compactVersion1Consensus(db, err) &&
         db.execute(kVersion2Consensus, err) && db.execute(kEstimatesView, err) &&
         db.execute(kVersion2Views, err);
}

// The layout of each version from the one before it, in order: kMigrations[0] makes
// version 1 from an empty file.
bool makeVersion3(Database& db, std::string* err) { return db.execute(kVersion3, err); }

using Migration = bool (*)(Database&, std::string*);
constexpr Migration kMigrations[] = {makeVersion1, makeVersion2, makeVersion3};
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
  return db.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA cache_size = -131072;", err);
}

bool migrateHistory(Database& db, std::string* err, int upTo) {
  int64_t version = 0;
  if (!readVersion(db, &version, err)) return false;
  for (; version < upTo; ++version) {
    if (!kMigrations[version](db, err)) return false;
  }
  return true;
}
