// The whole batch run over a few hundred stored page files with downloads off (no host): the
// code list and every page read, cut into items, decoded and printed, on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/batch_run.h"
#include "driver/settings.h"
#include "stream_redirect.h"
#include "support/note_generator.h"
#include "support/program_run.h"
#include "text/text_file.h"

namespace {

constexpr int kPageFiles = 300;
constexpr size_t kNotesPerPage = 40;
constexpr int kFirstCode = 600000;
constexpr std::string_view kItemSeparator = "────";

// The page files as the download stores them (GBK, CR LF line ends) and the code list, in a
// folder that goes when the program ends.
struct StoredPages {
  StoredPages();

  TemporaryFolder folder;
  Settings settings;
  size_t items = 0;
  size_t bytes = 0;
};

StoredPages::StoredPages() {
  settings.codeListPath = folder.file("codes.txt");
  settings.pageFilePrefix = folder.file("stk");
  std::string codes;
  for (int n = 0; n < kPageFiles; ++n) {
    const std::string code = std::to_string(kFirstCode + n);
    codes += code + "\n";
    const std::string page = toCrLf(generatePage(kNotesPerPage, kFirstCode + n));
    const std::string path = settings.pageFilePrefix + code + ".txt";
    writeBytes(path, page);
    bytes += page.size();
    items += splitItems(readTextLines(path), kItemSeparator).size();
  }
  writeBytes(settings.codeListPath, toCrLf(codes));
}

const StoredPages& storedPages() {
  static const StoredPages pages;
  return pages;
}

void BM_BatchOverStoredPages(benchmark::State& state) {
  const StoredPages& pages = storedPages();
  for (auto _ : state) {
    // The run prints every line and ends at its pause, which must not wait for a key.
    StreamRedirect quiet(STDOUT_FILENO);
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
