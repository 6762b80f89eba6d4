// The benchmark program: the library's usual console table, then how many times faster
// note items decode with the pattern cache than without it, from the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Both must equal the benchmarks' function names, since the rates are stored and looked up under
// those.
constexpr const char* kCachedRun = "BM_DecodeItems";
constexpr const char* kUncachedRun = "BM_DecodeItemsUncached";

class SpeedupReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregates such as the mean over repetitions are passed over; of several repetitions the
      // last one's rate stays.
      if (run.run_type != Run::RT_Iteration) continue;
      const auto rate = run.counters.find("items_per_second");
      // The function name leaves out suffixes such as /min_time:2.000, which the uncached run
      // carries in its full name, so the lookup in Finalize still matches.
      if (rate != run.counters.end())
        itemsPerSecond_[run.run_name.function_name] = rate->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto cached = itemsPerSecond_.find(kCachedRun);
    const auto uncached = itemsPerSecond_.find(kUncachedRun);
    // With either run filtered out there is no ratio to print; with both, 5000 against 1000
    // items/s gives 5.0x.
    if (cached == itemsPerSecond_.end() || uncached == itemsPerSecond_.end()) return;
    if (uncached->second <= 0) return;
    std::printf("pattern cache: %.0f items/s with, %.0f items/s without, %.1fx faster\n",
                cached->second, uncached->second, cached->second / uncached->second);
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> itemsPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SpeedupReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
