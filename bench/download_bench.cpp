// What downloading ahead and keeping connections buy, and what they cost. A whole run over 200
// codes against a loopback server that takes 30 ms for every new connection and 50 ms for
// every page, with 1, 4 and 8 jobs, outputs compared byte for byte; and the peak resident
// memory of the built program over 5,000 codes with pages of 50 KB.
//   build/epsharvest_download_bench
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/batch_run.h"
#include "driver/settings.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "stream_redirect.h"

namespace {

constexpr int kSlowCodes = 200;
constexpr int kSlowReplyMillis = 50;
constexpr int kNewConnectionMillis = 30;
constexpr int kJobCounts[] = {1, 4, 8};
constexpr int kManyJobs = 8;
constexpr int kMemoryCodes = 5000;
constexpr size_t kMemoryPageBytes = 50 * 1024;
constexpr long kMemoryLimitKilobytes = 100 * 1024;

const std::string kSeparatorLine = "────────────────────";

// A page as the server sends it, about pageBytes long: notes of the kinds a real page mixes
// (accepted ones with figures of their own, web sources, one without figures), then the
// site's navigation as filler.
std::string servedPage(const std::string& code, size_t pageBytes) {
  std::string page = "<html><head><title>研究报告摘要</title></head><body><br>";
  for (int i = 1; i <= 12; ++i) {
    const std::string day = std::to_string(10 + i);
    page += std::to_string(i) + ".业内点评】【2017-09-" + day + "】【出处】甲乙证券丙丁科技(" +
            code + ")2017年三季报点评:收入与利润稳步增长，预计2017-2019年EPS分别为0." + day +
            "元、0.8元和1.1元，维持买入评级<br>" + kSeparatorLine + "<br>";
    if (i % 2 == 0) {
      page += "13.业内点评】【2017-08-25】【出处】戊己财经网丙丁科技(" + code +
              ")中报业绩符合预期，预计2017-2019年EPS为0.45元、0.62元和0.80元<br>" + kSeparatorLine +
              "<br>";
    }
  }
  page += "20.业内点评】【2017-07-12】【出处】壬癸证券丙丁科技(" + code +
          ")深度报告:公司是国内领先的平台型企业，渠道优势明显，维持买入评级<br>" + kSeparatorLine +
          "<br>";
  const std::string filler = "<a href=\"/stock/news.asp\">&nbsp;公司新闻&nbsp;</a> | <br>";
  while (page.size() + filler.size() < pageBytes) page += filler;
  return page + "</body></html>";
}

double secondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string codeList(int count) {
  std::string codes;
  for (int n = 0; n < count; ++n) codes += std::to_string(600000 + n) + "\n";
  return codes;
}

// One whole run in this process; gives its console output and sets *seconds.
std::string timedRun(const TemporaryFolder& folder, const std::string& host, int jobs,
                     double* seconds) {
  Settings settings;
  settings.codeListPath = folder.file("codes.txt");
  settings.pageFilePrefix = folder.file("stk");
  settings.host = host;
  settings.jobs = jobs;
  const std::string outputPath = folder.file("output-" + std::to_string(jobs));
  const double start = secondsNow();
  {
    // The run prints into a file, and its pause finds standard input at its end.
    const StreamRedirect output(STDOUT_FILENO, outputPath.c_str());
    const StreamRedirect notes(STDERR_FILENO);
    const StreamRedirect noKey(STDIN_FILENO);
    runBatch(settings);
  }
  *seconds = secondsNow() - start;
  return readBytes(outputPath);
}

void BM_SlowServer(benchmark::State& state) {
  TemporaryFolder folder;
  writeBytes(folder.file("codes.txt"), codeList(kSlowCodes));
  LoopbackServer server(
      [](const std::string& head) {
        ScriptedReply reply = keptOpen(pageReply(servedPage(requestedCode(head), 4096)));
        reply.delayMillis = kSlowReplyMillis;
        return reply;
      },
      {.connectionMillis = kNewConnectionMillis});
  for (auto _ : state) {
    std::string oneJobOutput;
    double oneJobSeconds = 0;
    for (const int jobs : kJobCounts) {
      const int connectionsBefore = server.connections();
      double seconds = 0;
      const std::string output = timedRun(folder, server.host(), jobs, &seconds);
      if (jobs == 1) {
        oneJobOutput = output;
        oneJobSeconds = seconds;
      }
      if (output != oneJobOutput || output.find("抓取成功!") == std::string::npos) {
        state.SkipWithError("the output with several jobs differs from the output with 1");
        return;
      }
      const int connections = server.connections() - connectionsBefore;
      // Each job's connection is made once, then its pages come one after another.
      const int pagesPerJob = (kSlowCodes + jobs - 1) / jobs;
      const double limitSeconds = (kNewConnectionMillis + pagesPerJob * kSlowReplyMillis) / 1000.0;
      state.counters["jobs_" + std::to_string(jobs) + "_s"] = seconds;
      std::printf(
          "%d codes, %d ms a new connection, %d ms a page, %d job%s: %.2f s, %.1f ms a page, "
          "%d connection%s, %.1fx the speed of 1 job, %.3fx the network's limit\n",
          kSlowCodes, kNewConnectionMillis, kSlowReplyMillis, jobs, jobs == 1 ? "" : "s", seconds,
          seconds * 1000 / kSlowCodes, connections, connections == 1 ? "" : "s",
          oneJobSeconds / seconds, seconds / limitSeconds);
    }
  }
}
BENCHMARK(BM_SlowServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The built program, so that nothing of this process counts.
void BM_PeakMemoryOfALongRun(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  TemporaryFolder folder;
  writeBytes(folder.file("codes.txt"), codeList(kMemoryCodes));
  LoopbackServer server([](const std::string& head) {
    return pageReply(servedPage(requestedCode(head), kMemoryPageBytes));
  });
  ProgramRun done;
  for (auto _ : state) {
    done = runProgram(folder.path(), {{"EPSHARVEST_CODES", folder.file("codes.txt")},
                                      {"EPSHARVEST_PAGES", folder.file("stk")},
                                      {"EPSHARVEST_HOST", server.host()},
                                      {"EPSHARVEST_JOBS", std::to_string(jobs)},
                                      {"no_proxy", "127.0.0.1"}});
  }
  if (done.exitStatus != 0 || server.requests().size() != kMemoryCodes) {
    state.SkipWithError("the run did not download every page");
    return;
  }
  state.counters["peak_rss_MB"] = static_cast<double>(done.peakResidentKilobytes) / 1024;
  std::printf(
      "%d codes, pages of %zu KB, %d job%s: peak resident memory %.1f MB (limit %ld MB)%s\n",
      kMemoryCodes, kMemoryPageBytes / 1024, jobs, jobs == 1 ? "" : "s",
      static_cast<double>(done.peakResidentKilobytes) / 1024, kMemoryLimitKilobytes / 1024,
      done.peakResidentKilobytes < kMemoryLimitKilobytes ? "" : ": OVER THE LIMIT");
}
BENCHMARK(BM_PeakMemoryOfALongRun)
    ->Arg(1)
    ->Arg(kManyJobs)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A proxy in the developer's environment must not take the loopback traffic.
  setenv("no_proxy", "127.0.0.1", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
