// How long a run of 5,000 codes of 40 accepted notes each takes to store in the history,
// with its consensus snapshot: into an empty database, and again into the database that
// already holds all of them (every note seen before, only last_run moves). And thirty
// evenings one after another, as a user's history grows: each evening's store, the read of
// the workbook's recent revisions and the file's size; and what the thirtieth evening's
// workbook takes once the evening is stored: its reads of the history, its time and memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/item_decoder.h"
#include "export/calendar_dates.h"
#include "export/workbook_file.h"
#include "store/recent_revisions.h"
#include "store/run_store.h"
#include "store/workbook_history_read.h"
#include "stream_redirect.h"
#include "support/loopback_sockets.h"
#include "support/note_generator.h"
#include "support/program_run.h"

namespace {

constexpr size_t kCodes = 5000;
constexpr size_t kNotesPerCode = 40;
constexpr uint64_t kItemSeed = 20171102;

// Decoded from generated items until every code has its notes.
const std::vector<CodedRecord>& runRecords() {
  static const std::vector<CodedRecord> records = [] {
    StreamRedirect quiet(STDOUT_FILENO);
    std::vector<CodedRecord> decoded;
    for (uint64_t seed = kItemSeed; decoded.size() < kCodes * kNotesPerCode; ++seed) {
      for (const std::string& item : generateNoteItems(20000, seed)) {
        if (decoded.size() == kCodes * kNotesPerCode) break;
        CodedRecord coded{std::to_string(600000 + decoded.size() / kNotesPerCode), {}};
        if (decodeGEXX(coded.record, item).size() < 2) decoded.push_back(std::move(coded));
      }
    }
    return decoded;
  }();
  return records;
}

// The generated notes are dated 2016 to 2019; a window of ten years counts every house.
RunToStore runOn(const std::string& asOf) {
  RunToStore run;
  run.startedAt = asOf + "T12:00:00Z";
  run.finishedAt = asOf + "T12:10:00Z";
  run.asOf = asOf;
  run.counts.codes = kCodes;
  run.counts.notesAccepted = static_cast<int64_t>(kCodes * kNotesPerCode);
  run.version = "bench";
  run.windowDays = 3650;
  return run;
}

void store(benchmark::State& state, const std::string& path, const std::string& asOf) {
  std::string err;
  if (!storeRun(path, runOn(asOf), runRecords(), &err)) state.SkipWithError(err.c_str());
}

void report(benchmark::State& state, const std::string& path) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * runRecords().size()));
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_StoreRunIntoEmptyHistory(benchmark::State& state) {
  runRecords();
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    store(state, path, "2020-01-01");
  }
  report(state, path);
}

void BM_StoreRunAgain(benchmark::State& state) {
  runRecords();
  TemporaryFolder folder;
  const std::string path = folder.file("history.db");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    store(state, path, "2020-01-01");
    state.ResumeTiming();
    store(state, path, "2020-01-02");
  }
  report(state, path);
}

constexpr int kEvenings = 30;
constexpr const char* kLastEvening = "2021-01-30";
constexpr int kEveningWindowDays = 180;
// A page lists a code's notes newest first, one every kDaysBetweenNotes days or so.
constexpr int kDaysBetweenNotes = 15;

uint64_t mixed(uint64_t a, uint64_t b) {
  uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 32);
}

// A figure of two decimals raised by 0.01; any other text as it is.
std::string raised(const std::string& figure) {
  char* end = nullptr;
  const double value = std::strtod(figure.c_str(), &end);
  if (figure.empty() || *end != '\0') return figure;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value + 0.01);
  return text;
}

// Each code's page on the first evening: its 40 notes dated back from that evening.
std::vector<std::deque<CodedRecord>> firstPages(const std::string& firstEvening) {
  std::vector<std::deque<CodedRecord>> pages(kCodes);
  const std::vector<CodedRecord>& records = runRecords();
  for (size_t n = 0; n < records.size(); ++n) {
    const size_t code = n / kNotesPerCode;
    const int back = static_cast<int>(n % kNotesPerCode) * kDaysBetweenNotes +
                     static_cast<int>(code % kDaysBetweenNotes);
    CodedRecord coded = records[n];
    coded.record.date = daysBefore(firstEvening, back + 1);
    pages[code].push_back(std::move(coded));
  }
  return pages;
}

// About 3% of the notes are new each evening: 8 at the top of the pages of some 15% of the
// codes, copies of notes of the page dated that evening, one in four with its figures raised;
// the page keeps its 40 notes.
constexpr uint64_t kCodesWithNewNotesPercent = 15;
constexpr int kNewNotesPerPage = 8;

void turnPages(std::vector<std::deque<CodedRecord>>& pages, const std::string& evening,
               int number) {
  for (size_t code = 0; code < pages.size(); ++code) {
    uint64_t h = mixed(code, static_cast<uint64_t>(number));
    if (h % 100 >= kCodesWithNewNotesPercent) continue;
    for (int added = 0; added < kNewNotesPerPage; ++added) {
      h = mixed(h, static_cast<uint64_t>(added));
      CodedRecord coded = pages[code][h % kNotesPerCode];
      coded.record.date = evening;
      if ((h >> 32) % 4 == 0) {
        coded.record.eps1 = raised(coded.record.eps1);
        coded.record.eps2 = raised(coded.record.eps2);
      }
      pages[code].push_front(std::move(coded));
      pages[code].pop_back();
    }
  }
}

double secondsSince(long startMillis) { return (monotonicMillis() - startMillis) / 1000.0; }

// One evening of the thirty: its number from 1, its date, the run (each code's page
// downloaded) and its records.
struct Evening {
  int number = 0;
  std::string date;
  RunToStore run;
  std::vector<CodedRecord> records;
};

// Hands each of the thirty evenings to `each` in turn, its pages turned from the evening
// before; false as soon as `each` says so.
bool forEachEvening(const std::function<bool(const Evening&)>& each) {
  std::vector<std::deque<CodedRecord>> pages = firstPages(daysBefore(kLastEvening, kEvenings - 1));
  for (int number = 1; number <= kEvenings; ++number) {
    Evening evening;
    evening.number = number;
    evening.date = daysBefore(kLastEvening, kEvenings - number);
    if (number > 1) turnPages(pages, evening.date, number);
    for (const std::deque<CodedRecord>& page : pages)
      evening.records.insert(evening.records.end(), page.begin(), page.end());
    evening.run = runOn(evening.date);
    evening.run.windowDays = kEveningWindowDays;
    for (const std::deque<CodedRecord>& page : pages) {
      evening.run.pages.push_back({.code = page.front().code,
                                   .outcome = PageOutcome::kDownloaded,
                                   .notesAccepted = static_cast<int64_t>(page.size())});
    }
    if (!each(evening)) return false;
  }
  return true;
}

// One pass of thirty evenings; each evening's figures go to standard error, and the counters
// hold evening 2's and evening 30's store and the growth of the file after the first evening.
void BM_StoreEvenings(benchmark::State& state) {
  runRecords();
  for (auto _ : state) {
    TemporaryFolder folder;
    const std::string path = folder.file("history.db");
    std::vector<double> storeSeconds;
    double firstSize = 0;
    double lastSize = 0;
    const bool stored = forEachEvening([&](const Evening& evening) {
      std::string err;
      long start = monotonicMillis();
      if (!storeRun(path, evening.run, evening.records, &err)) {
        state.SkipWithError(err.c_str());
        return false;
      }
      storeSeconds.push_back(secondsSince(start));
      start = monotonicMillis();
      Database db;
      std::vector<RevisionRow> revisions;
      if (!db.open(path, OpenFor::kReading, &err) ||
          !readRecentRevisions(db, evening.date, &revisions, &err)) {
        state.SkipWithError(err.c_str());
        return false;
      }
      const double revisionsSeconds = secondsSince(start);
      const double size = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
      if (evening.number == 1) firstSize = size;
      lastSize = size;
      std::fprintf(
          stderr,
          "evening %2d: store %6.3f s, recent revisions %6.3f s (%zu rows), file %7.2f MB\n",
          evening.number, storeSeconds.back(), revisionsSeconds, revisions.size(), size);
      return true;
    });
    if (!stored) return;
    state.counters["store2_s"] = storeSeconds[1];
    state.counters["store30_s"] = storeSeconds.back();
    state.counters["store30_per_store2"] = storeSeconds.back() / storeSeconds[1];
    state.counters["MB_per_evening"] = (lastSize - firstSize) / (kEvenings - 1);
  }
}

// A field of /proc/self/status in MB: VmRSS, the memory the process holds now, or VmHWM, the
// most it held since resetPeakMemory.
double statusMegabytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::strtod(line.c_str() + field.size(), nullptr) / 1024;
  }
  return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What the run does once evening 30 is stored: its workbook's reads of the history, then the
// workbook itself, each timed, with the most memory the process held meanwhile. The evenings
// before are stored untimed.
void BM_WorkbookAfterEvenings(benchmark::State& state) {
  runRecords();
  for (auto _ : state) {
    TemporaryFolder folder;
    const std::string path = folder.file("history.db");
    const std::string workbook = folder.file("eps.xlsx");
    double rssBefore = 0;
    double readSeconds = 0;
    double seconds = 0;
    const bool written = forEachEvening([&](const Evening& evening) {
      std::string err;
      if (evening.number < kEvenings) {
        if (storeRun(path, evening.run, evening.records, &err)) return true;
        state.SkipWithError(err.c_str());
        return false;
      }
      Database db;
      StoredRun stored;
      if (!db.open(path, OpenFor::kWriting, &err) ||
          !storeRunIn(db, evening.run, evening.records, &err, &stored)) {
        state.SkipWithError(err.c_str());
        return false;
      }
      resetPeakMemory();
      rssBefore = statusMegabytes("VmRSS:");
      const long start = monotonicMillis();
      WorkbookHistory history;
      if (!readWorkbookHistory(db, evening.run, stored, &history, &err)) {
        state.SkipWithError(err.c_str());
        return false;
      }
      readSeconds = secondsSince(start);
      if (!writeWorkbookFile(workbook, {.records = evening.records, .history = &history}, &err)) {
        state.SkipWithError(err.c_str());
        return false;
      }
      seconds = secondsSince(start);
      return true;
    });
    if (!written) return;
    state.counters["reads_s"] = readSeconds;
    state.counters["workbook_s"] = seconds;
    state.counters["rss_MB_before"] = rssBefore;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(workbook)) / 1e6;
  }
}

}  // namespace

BENCHMARK(BM_StoreEvenings)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WorkbookAfterEvenings)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_StoreRunIntoEmptyHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreRunAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
