// The built program as a user runs it again over pages already stored, with no host: process
// start, the code list, 1,000 page files read, cut, decoded and printed, the pause answered at
// once by an empty standard input. Standard output into a file and into a pipe, at the default
// number of jobs and at one. Beside items per second, the multiple of the speed of a plain
// Python decoder of the same items (about 18,000 items a second on the machine this was
// written on).
#include <benchmark/benchmark.h>

#include <time.h>

#include <map>
#include <string>

#include "stored_pages.h"
#include "support/program_run.h"

namespace {

constexpr int kPageFiles = 1000;
constexpr size_t kNotesPerPage = 11;
constexpr double kPythonItemsPerSecond = 18'000;

double secondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const StoredPages& storedPages() {
  static const StoredPages pages(kPageFiles, kNotesPerPage);
  return pages;
}

// Arguments: 0 into a file, 1 into a pipe; jobs, 0 for the default.
void BM_WholeProgram(benchmark::State& state) {
  const StoredPages& pages = storedPages();
  const OutputTo outputTo = state.range(0) == 0 ? OutputTo::kFile : OutputTo::kPipe;
  const std::string jobs = state.range(1) == 0 ? "" : std::to_string(state.range(1));
  const std::map<std::string, std::string> environment = {
      {"EPSHARVEST_CODES", pages.settings.codeListPath},
      {"EPSHARVEST_PAGES", pages.settings.pageFilePrefix},
      {"EPSHARVEST_JOBS", jobs}};
  ProgramRun done;
  const double start = secondsNow();
  for (auto _ : state) done = runProgram(pages.folder.path(), environment, outputTo);
  const double seconds = secondsNow() - start;
  if (done.exitStatus != 0 || done.output.find(pages.settings.pageFilePrefix) == std::string::npos) {
    state.SkipWithError("the run did not read the stored pages");
    return;
  }
  const auto items = static_cast<double>(state.iterations() * pages.items);
  state.SetItemsProcessed(static_cast<int64_t>(items));
  state.counters["x_python"] = items / seconds / kPythonItemsPerSecond;
}

}  // namespace

BENCHMARK(BM_WholeProgram)
    ->ArgNames({"pipe", "jobs"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
