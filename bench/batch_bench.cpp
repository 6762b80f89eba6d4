// The whole batch run over a few hundred stored page files with downloads off (no host): the
// code list and every page read, cut into items, decoded and printed, on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "driver/batch_run.h"
#include "stored_pages.h"
#include "stream_redirect.h"

namespace {

constexpr int kPageFiles = 300;
constexpr size_t kNotesPerPage = 40;

const StoredPages& storedPages() {
  static const StoredPages pages(kPageFiles, kNotesPerPage);
  return pages;
}

void BM_BatchOverStoredPages(benchmark::State& state) {
  const StoredPages& pages = storedPages();
  for (auto _ : state) {
    // The run prints every line and its summary and ends at its pause, which must not wait for
    // a key.
    StreamRedirect quiet(STDOUT_FILENO);
    StreamRedirect quietNotes(STDERR_FILENO);
    StreamRedirect noKey(STDIN_FILENO);
    runBatch(pages.settings);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pages.items));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pages.bytes));
  state.counters["pages_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPageFiles), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_BatchOverStoredPages)->Unit(benchmark::kMillisecond);
