// How fast the run's records become the records file and the consensus file, in both
// encodings, over records decoded from generated note items; and the workbook of 200,000
// records (5,000 codes of 40 notes), with the most memory the process held. Run the workbook
// alone in each memory mode (--benchmark_filter=BM_WorkbookFile/0, then /1) for its own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "decode/item_decoder.h"
#include "export/consensus.h"
#include "export/csv_file.h"
#include "export/records_file.h"
#include "export/workbook_file.h"
#include "stream_redirect.h"
#include "support/note_generator.h"
#include "support/program_run.h"

namespace {

constexpr size_t kItemCount = 20000;
constexpr uint64_t kItemSeed = 20171101;
constexpr size_t kNotesPerCode = 40;
constexpr size_t kWorkbookRecords = 200000;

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

// The decoded records again and again, 40 to a code, up to 200,000.
const std::vector<CodedRecord>& workbookRecords() {
  static const std::vector<CodedRecord> records = [] {
    const std::vector<CodedRecord>& decoded = benchmarkRecords();
    std::vector<CodedRecord> many;
    many.reserve(kWorkbookRecords);
    for (size_t i = 0; i < kWorkbookRecords; ++i) {
      many.push_back(
          {std::to_string(600000 + i / kNotesPerCode), decoded[i % decoded.size()].record});
    }
    return many;
  }();
  return records;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_WorkbookFile(benchmark::State& state) {
  const std::vector<CodedRecord>& records = workbookRecords();
  const auto memory = static_cast<WorkbookMemory>(state.range(0));
  const double before = peakMegabytes();
  TemporaryFolder folder;
  const std::string path = folder.file("eps.xlsx");
  for (auto _ : state) {
    std::string err;
    if (!writeWorkbookFile(path, {.records = records}, &err, memory)) {
      state.SkipWithError(err.c_str());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
  state.counters["file_MB"] = static_cast<double>(readBytes(path).size()) / (1024 * 1024);
  state.counters["peak_MB_before"] = before;
  state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

// 0: UTF-8 with a byte-order mark, 1: GBK.
BENCHMARK(BM_RecordsFile)
    ->Arg(static_cast<int>(CsvEncoding::kUtf8WithMark))
    ->Arg(static_cast<int>(CsvEncoding::kGbk))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsensusFile)->Unit(benchmark::kMillisecond);
// 0: every row in memory until the workbook is written, 1: libxlsxwriter's constant memory.
BENCHMARK(BM_WorkbookFile)
    ->Arg(static_cast<int>(WorkbookMemory::kOrdinary))
    ->Arg(static_cast<int>(WorkbookMemory::kConstant))
    ->Unit(benchmark::kMillisecond);
