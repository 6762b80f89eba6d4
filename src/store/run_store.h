// Storing a run in the history database: the run's row, every accepted record as a note
// (a note is its code, date, house, year and figures: one seen before is the same row, its
// last_run, comment and place on the page moved on), every note item read (one seen before,
// as itemIdentity knows it, is the same row, its last_run and place moved on), each listed
// code's page outcome, and the consensus snapshot, all in one transaction, so that the database
// holds the whole run or nothing of it, even when the program is ended by force in the middle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/coded_record.h"
#include "store/consensus_snapshot.h"
#include "store/sqlite_database.h"

// What the batch run counted.
struct RunCounts {
  int64_t codes = 0;            // in the code list
  int64_t pagesDownloaded = 0;  // downloads that stored their page
  int64_t pagesFailed = 0;      // downloads that did not
  int64_t notesAccepted = 0;
  int64_t notesRejected = 0;
};

// What became of one listed code's page in the run.
enum class PageOutcome {
  kDownloaded,  // downloaded and stored, then read
  kEarlier,     // the download failed; the page that an earlier run stored was read
  kMissing,     // no page could be read
  kUnusable,    // the code cannot name a page file
};

struct PageOfRun {
  std::string code;  // as listed, GBK
  PageOutcome outcome = PageOutcome::kMissing;
  int64_t notesAccepted = 0;
  int64_t notesRejected = 0;
};

// One note item the run read, as the page gave it.
struct ItemOfRun {
  std::string code;      // as listed, GBK
  std::string text;      // the item as read, GBK
  int64_t position = 0;  // among its page's items, 0 for the first
  // "accepted", or the step that rejected it: "getAuthor", "not_research", "getEps", "getYear"
  std::string outcome;
  std::string message;  // the rejection line as the console printed it, GBK; empty if accepted
  int64_t record = -1;  // the place of its record among the run's records, when accepted
};

struct RunToStore {
  std::string startedAt;  // UTC, "2026-12-24T01:52:03Z"
  // UTC, when the run was stored: finishClock's time just before the commit, else finishedAt.
  std::string finishedAt;
  std::function<std::string()> finishClock;
  std::string asOf;  // the local date at the start, "2026-12-24"
  RunCounts counts;
  std::vector<PageOfRun> pages;  // one per listed code, in list order
  std::vector<ItemOfRun> items;  // every item read, in print order
  std::string version;           // the program's version text
  int rules = 0;                 // the version of the decoding rules
  // How old an estimate may be and still count in the snapshot.
  int windowDays = kDefaultWindowDays;
};

// What the store made of a run.
struct StoredRun {
  int64_t runId = 0;
  int64_t notesNew = 0;  // notes that no earlier run had stored
  // For each record given, in order: whether its note is one of those.
  std::vector<bool> recordIsNew;
};

// Readies the open database (Database::open for writing creates a missing file) as
// prepareHistory does, then stores the run and its records (in print order) in one
// BEGIN IMMEDIATE ... COMMIT, waiting for another writer as long as the database's busy
// timeout, in every statement from the first. False with SQLite's message (or why the file
// was left untouched) in *err; the database is then as it was. *stored, when given, says what
// was stored.
bool storeRunIn(Database& db, const RunToStore& run, const std::vector<CodedRecord>& records,
                std::string* err, StoredRun* stored = nullptr);

// The same over the database file at path.
bool storeRun(const std::string& path, const RunToStore& run,
              const std::vector<CodedRecord>& records, std::string* err);
