// How long a run of 5,000 codes of 40 accepted notes each takes to store in the history,
// with its consensus snapshot: into an empty database, and again into the database that
// already holds all of them (every note seen before, only last_run moves). And thirty
// evenings one after another, as a user's history grows, with every note item of the pages:
// each evening's store, the read of the workbook's recent revisions and the file's size, and
// then the re-read of the whole history; and what the run does for its workbook once the
// thirtieth evening is stored.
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

#include "decode/decode_outcome.h"
#include "decode/item_decoder.h"
#include "driver/item_reading.h"
#include "export/calendar_dates.h"
#include "export/workbook_file.h"
#include "store/history_reread.h"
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
constexpr const char* kLastEvening = "2019-12-31";
constexpr int kEveningWindowDays = 180;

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

// One note item of a page and what the rules read in it.
struct PageItem {
  std::string text;
  ItemReading reading;
};
using Page = std::deque<PageItem>;

bool isAccepted(const PageItem& item) { return item.reading.outcome == kAcceptedOutcome; }

// The item with its note dated on another day, read again: the date decides which years its
// note may forecast.
PageItem redated(const PageItem& item, const std::string& date) {
  std::string text = item.text;
  const std::string header = "【" + item.reading.record.date + "】";
  const size_t at = text.find(header);
  if (at != std::string::npos) text.replace(at, header.size(), "【" + date + "】");
  ItemReading reading = readItem(text);
  return {std::move(text), std::move(reading)};
}

// The item with its first figure raised where its text shows it, read again.
PageItem revised(const PageItem& item) {
  std::string text = item.text;
  const std::string& figure = item.reading.record.eps1;
  const size_t at = figure.empty() ? std::string::npos : text.rfind(figure);
  if (at == std::string::npos) return item;
  text.replace(at, figure.size(), raised(figure));
  ItemReading reading = readItem(text);
  return {std::move(text), std::move(reading)};
}

// Each code's page on the first evening: generated items until it has its 40 notes (the
// rejected ones among them stay on the page too), dated as generated, from 2016 to 2019.
std::vector<Page> firstPages() {
  StreamRedirect quiet(STDOUT_FILENO);
  std::vector<Page> pages(kCodes);
  size_t code = 0;
  size_t notes = 0;
  for (uint64_t seed = kItemSeed; code < kCodes; ++seed) {
    for (const std::string& text : generateNoteItems(20000, seed)) {
      if (code == kCodes) break;
      PageItem item{text, readItem(text)};
      notes += isAccepted(item);
      pages[code].push_back(std::move(item));
      if (notes == kNotesPerCode) {
        ++code;
        notes = 0;
      }
    }
  }
  return pages;
}

// About 3% of the notes are new each evening: 8 at the top of the pages of some 15% of the
// codes, copies of notes of the page dated that evening, one in four with its first figure
// raised; the page keeps its length. Each item's record is what the rules read in its text.
constexpr uint64_t kCodesWithNewNotesPercent = 15;
constexpr int kNewNotesPerPage = 8;

void turnPages(std::vector<Page>& pages, const std::string& evening, int number,
               uint64_t codesWithNewNotesPercent) {
  for (size_t code = 0; code < pages.size(); ++code) {
    uint64_t h = mixed(code, static_cast<uint64_t>(number));
    if (h % 100 >= codesWithNewNotesPercent) continue;
    // A note of the evening's year dated that evening forecasts the same years.
    Page& page = pages[code];
    std::vector<size_t> notes;
    for (size_t n = 0; n < page.size(); ++n) {
      if (isAccepted(page[n]) && page[n].reading.record.date.starts_with(evening.substr(0, 4))) {
        notes.push_back(n);
      }
    }
    if (notes.empty()) continue;
    std::vector<PageItem> fresh;
    for (int added = 0; added < kNewNotesPerPage; ++added) {
      h = mixed(h, static_cast<uint64_t>(added));
      PageItem item = redated(page[notes[h % notes.size()]], evening);
      fresh.push_back((h >> 32) % 4 == 0 ? revised(item) : std::move(item));
    }
    for (PageItem& item : fresh) {
      page.push_front(std::move(item));
      page.pop_back();
    }
  }
}

// The run of an evening's pages: its records and its items in print order.
RunToStore runOfPages(const std::vector<Page>& pages, const std::string& evening, bool withItems,
                      std::vector<CodedRecord>* records) {
  RunToStore run = runOn(evening);
  run.windowDays = kEveningWindowDays;
  run.rules = kDecodingRulesVersion;
  records->clear();
  for (size_t code = 0; code < pages.size(); ++code) {
    const std::string name = std::to_string(600000 + code);
    PageOfRun& outcome =
        run.pages.emplace_back(PageOfRun{.code = name, .outcome = PageOutcome::kDownloaded});
    for (size_t n = 0; n < pages[code].size(); ++n) {
      const PageItem& page = pages[code][n];
      ItemOfRun item;
      item.code = name;
      item.text = page.text;
      item.position = static_cast<int64_t>(n);
      item.outcome = page.reading.outcome;
      item.message = page.reading.message;
      if (isAccepted(page)) {
        item.record = static_cast<int64_t>(records->size());
        records->push_back({name, page.reading.record});
        ++outcome.notesAccepted;
      } else {
        ++outcome.notesRejected;
      }
      if (withItems) run.items.push_back(std::move(item));
    }
  }
  return run;
}

double secondsSince(long startMillis) { return (monotonicMillis() - startMillis) / 1000.0; }

double megabytes(const std::string& path) {
  return static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// One pass of thirty evenings, with every note item stored (/1/...) or the notes alone
// (/0/...), and new notes each evening (.../1) or the same pages every evening (.../0); then,
// with the items, the whole history read again. Each evening's figures go to standard error,
// and the counters hold evening 2's and evening 30's store, the growth of the file after the
// first evening and the re-read.
void BM_StoreEvenings(benchmark::State& state) {
  const bool withItems = state.range(0) == 1;
  const uint64_t codesWithNewNotesPercent = state.range(1) == 1 ? kCodesWithNewNotesPercent : 0;
  for (auto _ : state) {
    TemporaryFolder folder;
    const std::string path = folder.file("history.db");
    std::vector<Page> pages = firstPages();
    std::vector<double> storeSeconds;
    double firstSize = 0;
    for (int number = 1; number <= kEvenings; ++number) {
      const std::string evening = daysBefore(kLastEvening, kEvenings - number);
      if (number > 1) turnPages(pages, evening, number, codesWithNewNotesPercent);
      std::vector<CodedRecord> records;
      const RunToStore run = runOfPages(pages, evening, withItems, &records);
      std::string err;
      long start = monotonicMillis();
      if (!storeRun(path, run, records, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      storeSeconds.push_back(secondsSince(start));
      start = monotonicMillis();
      Database db;
      std::vector<RevisionRow> revisions;
      if (!db.open(path, OpenFor::kReading, &err) ||
          !readRecentRevisions(db, evening, &revisions, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      const double revisionsSeconds = secondsSince(start);
      if (number == 1) firstSize = megabytes(path);
      std::fprintf(stderr,
                   "evening %2d: store %6.3f s, recent revisions %6.3f s (%zu rows), file %7.2f "
                   "MB, %zu items\n",
                   number, storeSeconds.back(), revisionsSeconds, revisions.size(), megabytes(path),
                   run.items.size());
    }
    const double lastSize = megabytes(path);
    state.counters["store2_s"] = storeSeconds[1];
    state.counters["store30_s"] = storeSeconds.back();
    state.counters["store30_per_store2"] = storeSeconds.back() / storeSeconds[1];
    state.counters["MB_per_evening"] = (lastSize - firstSize) / (kEvenings - 1);
    state.counters["MB"] = lastSize;
    if (!withItems) continue;
    Database db;
    std::string err;
    RereadReport report;
    const long start = monotonicMillis();
    if (!db.open(path, OpenFor::kUpdating, &err) ||
        !rereadHistory(db, readItem, kDecodingRulesVersion, nullptr, &report, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    const double rereadSeconds = secondsSince(start);
    std::fprintf(
        stderr, "re-read: %6.3f s, %lld items, notes %lld added, %lld changed, %lld removed\n",
        rereadSeconds, static_cast<long long>(report.items),
        static_cast<long long>(report.notesAdded), static_cast<long long>(report.notesChanged),
        static_cast<long long>(report.notesRemoved));
    state.counters["reread_s"] = rereadSeconds;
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
  for (auto _ : state) {
    TemporaryFolder folder;
    const std::string path = folder.file("history.db");
    const std::string workbook = folder.file("eps.xlsx");
    double rssBefore = 0;
    double readSeconds = 0;
    double seconds = 0;
    std::vector<Page> pages = firstPages();
    bool written = true;
    for (int number = 1; number <= kEvenings && written; ++number) {
      const std::string date = daysBefore(kLastEvening, kEvenings - number);
      if (number > 1) turnPages(pages, date, number, kCodesWithNewNotesPercent);
      std::vector<CodedRecord> records;
      const RunToStore run = runOfPages(pages, date, true, &records);
      std::string err;
      if (number < kEvenings) {
        written = storeRun(path, run, records, &err);
        if (!written) state.SkipWithError(err.c_str());
        continue;
      }
      Database db;
      StoredRun stored;
      if (!db.open(path, OpenFor::kWriting, &err) || !storeRunIn(db, run, records, &err, &stored)) {
        state.SkipWithError(err.c_str());
        return;
      }
      resetPeakMemory();
      rssBefore = statusMegabytes("VmRSS:");
      const long start = monotonicMillis();
      WorkbookHistory history;
      if (!readWorkbookHistory(db, run, stored, &history, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      readSeconds = secondsSince(start);
      if (!writeWorkbookFile(workbook, {.records = records, .history = &history}, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      seconds = secondsSince(start);
    }
    if (!written) return;
    state.counters["reads_s"] = readSeconds;
    state.counters["workbook_s"] = seconds;
    state.counters["rss_MB_before"] = rssBefore;
    state.counters["peak_MB"] = statusMegabytes("VmHWM:");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(workbook)) / 1e6;
  }
}

}  // namespace

BENCHMARK(BM_StoreEvenings)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_WorkbookAfterEvenings)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_StoreRunIntoEmptyHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreRunAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
