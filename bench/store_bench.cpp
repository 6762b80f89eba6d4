// How long a run of 5,000 codes of 40 accepted notes each takes to store in the history,
// with its consensus snapshot: into an empty database, and again into the database that
// already holds all of them (every note seen before, only last_run moves).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "store/run_store.h"
#include "stream_redirect.h"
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

}  // namespace

BENCHMARK(BM_StoreRunIntoEmptyHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreRunAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
