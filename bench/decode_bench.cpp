// How fast note items decode on one thread, with the compiled patterns kept and with every
// pattern compiled at each use (the reporter prints the ratio of the two after the run), and
// how long items of a megabyte built to make the searches fail everywhere take.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "decode/report_record.h"
#include "stream_redirect.h"
#include "support/note_generator.h"
#include "text/pattern.h"

namespace {

constexpr size_t kItemCount = 5000;
constexpr uint64_t kItemSeed = 20171030;

const std::vector<std::string>& benchmarkItems() {
  static const std::vector<std::string> items = generateNoteItems(kItemCount, kItemSeed);
  return items;
}

size_t totalBytes(const std::vector<std::string>& items) {
  size_t bytes = 0;
  for (const std::string& item : items) bytes += item.size();
  return bytes;
}

void decodeAll(benchmark::State& state) {
  const std::vector<std::string>& items = benchmarkItems();
  // A sentence without figures makes the EPS step print a line; that is not measured output.
  StreamRedirect quiet(STDOUT_FILENO);
  size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const std::string& item : items) {
      ReportRecord record;
      const std::string message = decodeGEXX(record, item);
      accepted += message.empty();
      benchmark::DoNotOptimize(message.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(items)));
  state.counters["accepted"] = static_cast<double>(accepted);
}

void BM_DecodeItems(benchmark::State& state) { decodeAll(state); }

void BM_DecodeItemsUncached(benchmark::State& state) {
  PatternCacheBypass bypass;
  decodeAll(state);
}

}  // namespace

BENCHMARK(BM_DecodeItems)->Unit(benchmark::kMillisecond);
// Several rounds, so that the ratio does not rest on a single one.
BENCHMARK(BM_DecodeItemsUncached)->MinTime(2)->Unit(benchmark::kMillisecond);

namespace {

constexpr size_t kHostileBytes = 1 << 20;
constexpr std::string_view kHostileHead =
    "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超预期，";

std::string repeated(std::string_view piece, size_t bytes) {
  std::string text(kHostileHead);
  while (text.size() < bytes) text += piece;
  return text;
}

// One item of a megabyte that passes the header check and then offers the patterns nothing
// but places to try and fail: year ranges without figures, before a clause that fits only
// after white space. Searches that start over at every such place grow with the square of
// the length; these must stay linear.
void BM_DecodeHostileItem(benchmark::State& state, std::string_view piece, std::string_view end,
                          size_t bytes = kHostileBytes) {
  const std::string item = repeated(piece, bytes) + std::string(end);
  StreamRedirect quiet(STDOUT_FILENO);
  for (auto _ : state) {
    ReportRecord record;
    benchmark::DoNotOptimize(decodeGEXX(record, item).data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * item.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_DecodeHostileItem, year_ranges, "2017-2019年EPS为", "\t调0123456789a1.5元")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileItem, long_digit_runs, "12345678年EPS", "1.5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileItem, single_years, "17年EPS", "\t1.1元")
    ->Unit(benchmark::kMillisecond);
// Asides that are never closed, each a search to the end of the item for its ）; at a fifth
// of a megabyte, where a search of each as the pattern is written stays within its limits.
BENCHMARK_CAPTURE(BM_DecodeHostileItem, unclosed_asides, "（摊薄", "", 200'000)
    ->Unit(benchmark::kMillisecond);
