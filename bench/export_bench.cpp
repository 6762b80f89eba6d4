// How fast the run's records become the records file and the consensus file, in both
// encodings, over records decoded from generated note items.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "export/records_file.h"
#include "stream_redirect.h"
#include "support/note_generator.h"

namespace {

constexpr size_t kItemCount = 20000;
constexpr uint64_t kItemSeed = 20171101;
constexpr size_t kNotesPerCode = 40;

const std::vector<CodedRecord>& benchmarkRecords() {
  static const std::vector<CodedRecord> records = [] {
    StreamRedirect quiet(STDOUT_FILENO);
    std::vector<CodedRecord> decoded;
    const std::vector<std::string> items = generateNoteItems(kItemCount, kItemSeed);
    for (size_t i = 0; i < items.size(); ++i) {
      CodedRecord coded{std::to_string(600000 + i / kNotesPerCode), {}};
      if (decodeGEXX(coded.record, items[i]).size() < 2) decoded.push_back(coded);
    }
    return decoded;
  }();
  return records;
}

void BM_RecordsFile(benchmark::State& state) {
  const std::vector<CodedRecord>& records = benchmarkRecords();
  const auto encoding = static_cast<CsvEncoding>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = recordsFileBytes(records, encoding);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ConsensusFile(benchmark::State& state) {
  const std::vector<CodedRecord>& records = benchmarkRecords();
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<CsvRow> table = consensusTable(records, CsvEncoding::kUtf8WithMark);
    rows = table.size();
    const std::string file = csvFileBytes(table, CsvEncoding::kUtf8WithMark);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

// 0: UTF-8 with a byte-order mark, 1: GBK.
BENCHMARK(BM_RecordsFile)
    ->Arg(static_cast<int>(CsvEncoding::kUtf8WithMark))
    ->Arg(static_cast<int>(CsvEncoding::kGbk))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsensusFile)->Unit(benchmark::kMillisecond);
