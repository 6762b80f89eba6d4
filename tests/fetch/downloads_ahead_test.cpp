// Downloads run ahead of a reader against a loopback server that notes, for every request, how
// many page files the reader had read when the request arrived.
#include "fetch/downloads_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fetch/stock_url.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"
#include "support/sleep_millis.h"

namespace {

// One try each: what these tests look at is the order of the downloads.
constexpr DownloadRules kTestRules{
    .retries = 0, .limits = {.connectMillis = 5000, .stallSeconds = 10, .totalMillis = 10000}};

struct Arrival {
  std::string code;
  size_t filesRead;  // by the reader when the request arrived
};

struct Read {
  PageDownload outcome;
  std::string page;  // the page file's bytes right after the outcome came back
};

class DownloadsAheadTest : public testing::Test {
 protected:
  // Serves each request with reply(code, how many requests for the code came before).
  void serve(std::function<ScriptedReply(const std::string& code, int earlier)> reply) {
    server_.emplace([this, reply](const std::string& head) {
      const std::string code = requestedCode(head);
      int earlier = 0;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        arrivals_.push_back({code, filesRead_.load()});
        earlier = requestsFor_[code]++;
      }
      return reply(code, earlier);
    });
  }

  std::vector<PageRequest> requestsFor(const std::vector<std::string>& codes) const {
    std::vector<PageRequest> requests;
    for (const std::string& code : codes) {
      requests.push_back({makeStockUrl(server_->host(), code), folder_.file("stk" + code)});
    }
    return requests;
  }

  // Takes every outcome in turn, reads its page file and, after a pause of pauseMillis, counts
  // it as read.
  std::vector<Read> readAll(const std::vector<std::string>& codes, int jobs, long pauseMillis = 0) {
    const std::vector<PageRequest> requests = requestsFor(codes);
    DownloadsAhead ahead(requests, jobs, kTestRules);
    std::vector<Read> reads;
    for (const PageRequest& request : requests) {
      PageDownload outcome = ahead.next();
      reads.push_back({std::move(outcome), readBytes(request.path)});
      if (pauseMillis > 0) sleepMillis(pauseMillis);
      ++filesRead_;
    }
    const PageDownload pastTheEnd = ahead.next();
    EXPECT_EQ(pastTheEnd.status, -1);
    EXPECT_EQ(pastTheEnd.consoleLine, "");
    return reads;
  }

  std::vector<Arrival> arrivals() {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
  }

  std::string url(const std::string& code) const { return makeStockUrl(server_->host(), code); }
  const LoopbackServer& server() const { return *server_; }

 private:
  // A proxy in the developer's environment must not take the loopback traffic.
  ScopedVariable noProxy_{"no_proxy", "127.0.0.1"};
  TemporaryFolder folder_;
  std::atomic<size_t> filesRead_{0};
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
  std::map<std::string, int> requestsFor_;
  std::optional<LoopbackServer> server_;  // last: stops before what its script uses goes
};

// Earlier codes are answered later, so the downloads end out of order.
TEST_F(DownloadsAheadTest, OutcomesComeInRequestOrderWhateverOrderTheDownloadsEnd) {
  const std::vector<std::string> codes = {"600010", "600011", "600012", "600013", "600014",
                                          "600015", "600016", "600017", "600018", "600019"};
  serve([](const std::string& code, int) {
    const int delay = 5 * (600020 - std::stoi(code));
    ScriptedReply reply = code == "600013"   ? notFoundReply()
                          : code == "600017" ? ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: "
                                                             "9\r\n\r\ncut"}
                                             : pageReply("page<br>" + code);
    reply.delayMillis = delay;
    return reply;
  });

  const std::vector<Read> reads = readAll(codes, 4);

  ASSERT_EQ(reads.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    if (codes[i] == "600013") {
      EXPECT_EQ(reads[i].outcome.status, kHttpError);
      EXPECT_EQ(reads[i].outcome.consoleLine, "error http status 404");
      EXPECT_EQ(reads[i].page, "<missing>");
    } else if (codes[i] == "600017") {
      EXPECT_EQ(reads[i].outcome.status, kBodyBroken);
      EXPECT_EQ(reads[i].outcome.consoleLine, "error to read file");
      EXPECT_EQ(reads[i].page, "<missing>");
    } else {
      EXPECT_EQ(reads[i].outcome.status, kPageStored);
      EXPECT_EQ(gbkToUtf8(reads[i].outcome.consoleLine), gbkToUtf8(url(codes[i]) + "抓取成功!"));
      EXPECT_EQ(reads[i].page, "page\r\n" + codes[i]);
    }
  }
  EXPECT_EQ(arrivals().size(), codes.size());
  EXPECT_LE(server().peakConnections(), 4);
}

// The first download of 600000 is slow: the ones after it could end before it is read.
TEST_F(DownloadsAheadTest, ALaterDownloadOfTheSameFileStartsOnlyOnceTheEarlierOneIsRead) {
  const std::vector<std::string> codes = {"600000", "600001", "600000", "600002", "600000"};
  const std::vector<std::string> wantPages = {"first", "other", "second", "other", "third"};
  serve([](const std::string& code, int earlier) {
    if (code != "600000") return pageReply("other");
    ScriptedReply reply = pageReply(earlier == 0 ? "first" : earlier == 1 ? "second" : "third");
    if (earlier == 0) reply.delayMillis = 100;
    return reply;
  });

  const std::vector<Read> reads = readAll(codes, 4);

  ASSERT_EQ(reads.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(reads[i].page, wantPages[i]) << i;
  // The n-th request for 600000 needs the page file of the one before read: of request 0 for
  // the second, of request 2 for the third.
  const size_t wantReadBefore[] = {0, 1, 3};
  size_t seen = 0;
  for (const Arrival& arrival : arrivals()) {
    if (arrival.code != "600000") continue;
    ASSERT_LT(seen, std::size(wantReadBefore));
    EXPECT_GE(arrival.filesRead, wantReadBefore[seen]) << "request " << seen << " for 600000";
    ++seen;
  }
  EXPECT_EQ(seen, 3u);
}

// The reader is slow, the server fast: without a limit every download would run far ahead.
TEST_F(DownloadsAheadTest, NoDownloadStartsMoreThanJobsRequestsAheadOfTheUnreadOne) {
  std::vector<std::string> codes;
  for (int i = 0; i < 12; ++i) codes.push_back(std::to_string(600100 + i));
  serve([](const std::string& code, int) { return pageReply(code); });

  const std::vector<Read> reads = readAll(codes, 3, 10);

  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(reads[i].page, codes[i]) << i;
  const std::vector<Arrival> got = arrivals();
  ASSERT_EQ(got.size(), codes.size());
  for (const Arrival& arrival : got) {
    const size_t index = static_cast<size_t>(std::stoi(arrival.code) - 600100);
    EXPECT_LT(index, arrival.filesRead + 3) << arrival.code;
  }
}

TEST_F(DownloadsAheadTest, NoRequestsStartNoDownload) {
  serve([](const std::string&, int) { return pageReply(""); });
  DownloadsAhead ahead({}, 8, kTestRules);
  EXPECT_EQ(ahead.next().status, -1);
  EXPECT_TRUE(arrivals().empty());
}

}  // namespace
