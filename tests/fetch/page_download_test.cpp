/*
 * Runs whole page downloads against a loopback server that plays scripted replies, and checks the
 * status, the console line, the page file's bytes and the requests that arrived. The fixture puts
 * an earlier page in place first, so that a failed download can be seen to leave it whole. Tables
 * cover the outcome of a single try, the retries and their waits, and the strict reading of
 * Content-Length. Further tests cover reuse of connections, unwritable paths and proxies. The
 * expected statuses are 0 for a stored page and 2 to 6 for the failures.
 */
#include "fetch/page_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "fetch/stock_url.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"
#include "support/sleep_millis.h"
#include "text/string_helpers.h"

using namespace std::string_literals;

namespace {

// Differs from every page served here, so finding it afterwards proves that nothing was written.
constexpr std::string_view kEarlierPage = "earlier page\r\nkept whole\r\n";
// The Flag in the target depends on the code: 7 for 600000, but 16 for 300001, which begins with
// 30.
constexpr std::string_view kPageTarget = "/stock/main.asp?StockCode=600000&Flag=7";
constexpr HttpTimeLimits kTestLimits{
    .connectMillis = 5000, .stallSeconds = 10, .totalMillis = 10000};
// The total of 300 ms ends a silent transfer long before the stall limit of 10 s could.
constexpr HttpTimeLimits kShortTotal{.connectMillis = 5000, .stallSeconds = 10, .totalMillis = 300};
// Here the stall limit of 1 s comes first, well inside the total of 10 s.
constexpr HttpTimeLimits kShortStall{
    .connectMillis = 5000, .stallSeconds = 1, .totalMillis = 10000};
// Waits of a millisecond, so that a failure tried again costs next to nothing.
constexpr RetryWaits kShortWaits{.firstMillis = 1, .longestMillis = kRetryWaits.longestMillis};
// The longest wait stays the real one, so a server asking for more than that is still refused
// although the usual waits are tiny.
constexpr DownloadRules kTestRules{
    .retries = kDefaultRetries, .limits = kTestLimits, .waits = kShortWaits};

// Serves the replies in order, the last one to every further request.
ReplyScript inOrder(std::vector<ScriptedReply> replies) {
  // The counter sits behind a shared pointer, so copies of the script go on with one count, and it
  // is atomic in case requests are served on several threads.
  auto next = std::make_shared<std::atomic<size_t>>(0);
  return [replies = std::move(replies), next](const std::string&) {
    // Two replies are served as 0, 1, 1, 1 and so on. The list must not be empty: size() - 1 would
    // wrap around and index 0 would be read from nothing.
    return replies[std::min(next->fetch_add(1), replies.size() - 1)];
  };
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

struct Downloaded {
  int status;
  std::string console;
};

// One download over a session of its own.
Downloaded download(const std::string& url, const std::string& path,
                    const DownloadRules& rules = kTestRules,
                    const std::optional<ProxySetting>& systemProxy = std::nullopt) {
  // A new session has no open connection left from an earlier download, so one case can't affect
  // the next through it.
  HttpSession session(kPageUserAgent, systemProxy);
  // Capturing starts before the download and ends when the text is fetched; gtest allows only one
  // capture of stdout at a time.
  testing::internal::CaptureStdout();
  const int status = downloadPage(session, url, path, rules);
  return {status, testing::internal::GetCapturedStdout()};
}

// The console line of a download: wantLine, or when that is empty the one of a stored page.
std::string consoleOf(const std::string& url, const std::string& wantLine) {
  // The address holds the server's port, which is known only at run time, so a table leaves the
  // line empty and it is built here.
  return (wantLine.empty() ? url + "抓取成功!" : wantLine) + "\n";
}

class DownloadPage : public testing::Test {
 protected:
  // Runs before each test; tests that loop over cases and may store a page write it again for each
  // case.
  void SetUp() override { writeBytes(pagePath(), kEarlierPage); }
  // The same file serves every code, including 300001.
  std::string pagePath() const { return folder_.file("stk600000.txt"); }
  const TemporaryFolder& folder() const { return folder_; }

 private:
  // A proxy in the developer's environment must not take the loopback traffic.
  ScopedVariable noProxy_{"no_proxy", "127.0.0.1"};
  TemporaryFolder folder_;
};

// What one try makes of each answer; the further tries are tested below.
TEST_F(DownloadPage, AnswersOfTheServer) {
  struct Case {
    std::string name;
    std::vector<ScriptedReply> replies;
    int wantStatus;
    std::string wantLine;  // empty: the address followed by 抓取成功!
    std::string wantPage;  // the page file afterwards
    std::string code = "600000";
    // One request for the page itself; the cases with redirects list each further target.
    std::vector<std::string> wantTargets = {std::string(kPageTarget)};
    HttpTimeLimits limits = kTestLimits;
  };
  const std::string redirect =
      "HTTP/1.1 302 Found\r\nLocation: /moved/page\r\nContent-Length: 0\r\n\r\n";
  // Points to itself again. As the only reply in its list it answers every request: the page and
  // five redirects make six requests, and then the 302 itself is reported.
  const std::string redirectAgain =
      "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n";
  const std::string target300001 = "/stock/main.asp?StockCode=300001&Flag=16";
  // Cleaning comes before line ends are written: <br> becomes LF and then CR LF, so a CR LF in the
  // body ends up as CR CR LF. The <br> formed by removing &nbsp; stays as text. A length of
  // 67108864, which is 64 MiB, is accepted, so that case fails later, at the body, with 4; one
  // byte more gives 3 at once.
  const Case cases[] = {
      {"page cleaned and written with CR LF",
       {pageReply("甲乙<br>丙&nbsp;丁&nbsp;&nbsp;戊\r\n<BR><br/>\n<b&nbsp;r>\0\xff末"s)},
       0,
       "",
       "甲乙\r\n丙丁戊\r\r\n<BR><br/>\r\n<br>\0\xff末"s},
      {"code beginning with 30", {pageReply("a<br>b")}, 0, "", "a\r\nb", "300001", {target300001}},
      {"Content-Length 0", {pageReply("")}, 0, "", ""},
      {"body longer than announced keeps the announced bytes",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"}},
       0,
       "",
       "abc"},
      {"redirect followed",
       {{redirect}, pageReply("moved<br>")},
       0,
       "",
       "moved\r\n",
       "600000",
       {std::string(kPageTarget), "/moved/page"}},
      {"chunked, without Content-Length",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}},
       3,
       "error query info",
       std::string(kEarlierPage)},
      {"Content-Length negative",
       {{"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc"}},
       3,
       "error query info",
       std::string(kEarlierPage)},
      {"Content-Length not a number",
       {{"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nabc"}},
       3,
       "error query info",
       std::string(kEarlierPage)},
      {"Content-Length over 64 MiB",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\nabc"}},
       3,
       "error query info",
       std::string(kEarlierPage)},
      {"Content-Length of 64 MiB, connection closed early",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n\r\nabc"}},
       4,
       "error to read file",
       std::string(kEarlierPage)},
      {"body shorter than announced, connection closed",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc<br>"}},
       4,
       "error to read file",
       std::string(kEarlierPage)},
      {"404 with a body",
       {{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}},
       5,
       "error http status 404",
       std::string(kEarlierPage)},
      {"500 without Content-Length",
       {{"HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\noops"}},
       5,
       "error http status 500",
       std::string(kEarlierPage)},
      {"more than 5 redirects",
       {{redirectAgain}},
       5,
       "error http status 302",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget), "/again", "/again", "/again", "/again", "/again"}},
      {"connection closed inside the header",
       {{"HTTP/1.1 200 OK\r\nContent-Len"}},
       2,
       "error open url",
       std::string(kEarlierPage)},
      {"accepts and never answers",
       {{"", AfterReply::kHoldSilent}},
       2,
       "error open url",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortTotal},
      {"body stalls",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", AfterReply::kHoldSilent}},
       4,
       "error to read file",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortStall},
      {"body runs past the whole limit",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", AfterReply::kHoldSilent}},
       4,
       "error to read file",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortTotal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have stored its page, so the starting point is set again.
    writeBytes(pagePath(), kEarlierPage);
    LoopbackServer server(inOrder(c.replies));
    const std::string url = makeStockUrl(server.host(), c.code);

    // Without retries, any request beyond the first can only come from a redirect.
    const Downloaded got =
        download(url, pagePath(), {.retries = 0, .limits = c.limits, .waits = kShortWaits});

    EXPECT_EQ(got.status, c.wantStatus);
    // Both sides are turned into UTF-8 so that a failure prints readable text.
    EXPECT_EQ(gbkToUtf8(got.console), gbkToUtf8(consoleOf(url, c.wantLine)));
    EXPECT_EQ(readBytes(pagePath()), c.wantPage);
    // The page file must stand alone, with no temporary file beside it, whether the download
    // succeeded or not.
    EXPECT_EQ(filesIn(folder().path()), std::vector<std::string>{"stk600000.txt"});
    const std::vector<std::string> requests = server.requests();
    std::vector<std::string> targets;
    for (const std::string& head : requests) {
      targets.push_back(requestTarget(head));
      EXPECT_TRUE(head.starts_with("GET ")) << head;
      // The line ends on both sides make this match the whole header line, not just a part of a
      // longer value.
      EXPECT_NE(head.find("\r\nUser-Agent: IE6.0\r\n"), std::string::npos) << head;
    }
    EXPECT_EQ(targets, c.wantTargets);
  }
}

// The answers of the first tries, then a whole page to every further request.
TEST_F(DownloadPage, TriesAgainOnlyWhatMayPass) {
  struct Case {
    std::string name;
    std::vector<ScriptedReply> replies;
    int wantStatus;
    std::string wantLine;  // empty: the address followed by 抓取成功!
    // Counts the first try too, so two retries make three requests.
    size_t wantRequests;
    int retries = kDefaultRetries;
    HttpTimeLimits limits = kTestLimits;
  };
  // The extra fields must each end in CR LF, because the blank line that closes the header follows
  // them directly.
  auto failure = [](std::string statusLine, std::string fields = "") {
    return ScriptedReply{"HTTP/1.1 " + statusLine + "\r\nContent-Length: 4\r\n" + fields +
                         "\r\nbusy"};
  };
  const ScriptedReply unavailable = failure("503 Service Unavailable");
  // Follows the failures that must not be tried again as well: a retry there would store this page
  // and turn the expected error into 0.
  const ScriptedReply page = pageReply("new<br>page");
  // Announces 100 bytes and sends 3 before the connection ends.
  const ScriptedReply cutShort{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"};
  // A lone 503 answers every request, so the default of two retries gives 3 requests, five retries
  // give 6 and none gives 1. Retry-After of 31 s is over the longest wait of 30 s and stops after
  // one request, while a date in the past means no wait. In "503 then 404" the second answer
  // decides: it is not worth a third try, and its status is the one reported.
  const Case cases[] = {
      // a failure that may pass, then the page
      {"503", {unavailable, page}, 0, "", 2},
      {"429", {failure("429 Too Many Requests"), page}, 0, "", 2},
      {"500", {failure("500 Internal Server Error"), page}, 0, "", 2},
      {"502", {failure("502 Bad Gateway"), page}, 0, "", 2},
      {"504", {failure("504 Gateway Timeout"), page}, 0, "", 2},
      {"closed before any byte", {{""}, page}, 0, "", 2},
      {"reset before any byte", {{"", AfterReply::kReset}, page}, 0, "", 2},
      {"body cut short", {cutShort, page}, 0, "", 2},
      {"body cut short by a reset", {{cutShort.bytes, AfterReply::kReset}, page}, 0, "", 2},
      {"twice 503", {unavailable, unavailable, page}, 0, "", 3},
      {"503 asking for no wait", {failure("503 Busy", "Retry-After: 0\r\n"), page}, 0, "", 2},
      {"503 asking for 30 s at most, as a date in the past",
       {failure("503 Busy", "Retry-After: Tue, 20 Oct 2015 07:28:00 GMT\r\n"), page},
       0,
       "",
       2},
      // failures that stay
      {"503 for ever", {unavailable}, 5, "error http status 503", 3},
      {"503 for ever, 5 retries", {unavailable}, 5, "error http status 503", 6, 5},
      {"503, no retries", {unavailable, page}, 5, "error http status 503", 1, 0},
      {"503 asking for 120 s",
       {failure("503 Busy", "Retry-After: 120\r\n"), page},
       5,
       "error http status 503",
       1},
      {"503 asking for 31 s",
       {failure("503 Busy", "Retry-After: 31\r\n"), page},
       5,
       "error http status 503",
       1},
      {"cut short for ever", {cutShort}, 4, "error to read file", 3},
      // failures that are not tried again
      {"404", {notFoundReply(), page}, 5, "error http status 404", 1},
      {"403", {failure("403 Forbidden"), page}, 5, "error http status 403", 1},
      {"501", {failure("501 Not Implemented"), page}, 5, "error http status 501", 1},
      {"503 then 404", {unavailable, notFoundReply(), page}, 5, "error http status 404", 2},
      {"Content-Length refused",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 4abc\r\n\r\nabcd"}, page},
       3,
       "error query info",
       1},
      {"closed inside the header",
       {{"HTTP/1.1 200 OK\r\nContent-Len"}, page},
       2,
       "error open url",
       1},
      {"no answer in time",
       {{"", AfterReply::kHoldSilent}, page},
       2,
       "error open url",
       1,
       kDefaultRetries,
       kShortTotal},
      {"body past the time limit",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", AfterReply::kHoldSilent}, page},
       4,
       "error to read file",
       1,
       kDefaultRetries,
       kShortTotal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(pagePath(), kEarlierPage);
    LoopbackServer server(inOrder(c.replies));
    const std::string url = makeStockUrl(server.host(), "600000");

    const Downloaded got =
        download(url, pagePath(), {.retries = c.retries, .limits = c.limits, .waits = kShortWaits});

    EXPECT_EQ(got.status, c.wantStatus);
    EXPECT_EQ(gbkToUtf8(got.console), gbkToUtf8(consoleOf(url, c.wantLine)));
    // The new page has its <br> written as CR LF; after a failure the earlier page must be there
    // byte for byte, even when several tries were made.
    EXPECT_EQ(readBytes(pagePath()), c.wantStatus == 0 ? "new\r\npage" : kEarlierPage);
    EXPECT_EQ(server.requests().size(), c.wantRequests);
  }
}

// Real waits: a lower bound on the time between two requests, never an upper one.
TEST_F(DownloadPage, WaitsBeforeEachFurtherTry) {
  struct Case {
    std::string name;
    std::vector<ScriptedReply> replies;
    RetryWaits waits;
    // One entry fewer than there are requests, since nothing is waited for before the first.
    std::vector<long> wantLeastGaps;  // milliseconds from each request to the next
  };
  const ScriptedReply unavailable{
      "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy"};
  const ScriptedReply askingForOneSecond{
      "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 4\r\n\r\nbusy"};
  // Starting at 100 ms, the waits are 100 and then 200. In the last case the usual wait would be 1
  // ms, so a gap of 1000 can only come from the Retry-After field.
  const Case cases[] = {
      {"the usual first wait", {unavailable, pageReply("page")}, kRetryWaits, {1000}},
      {"each wait twice the one before",
       {unavailable, unavailable, pageReply("page")},
       {.firstMillis = 100, .longestMillis = kRetryWaits.longestMillis},
       {100, 200}},
      {"the wait that the server asks for",
       {askingForOneSecond, pageReply("page")},
       kShortWaits,
       {1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(inOrder(c.replies));

    const Downloaded got = download(makeStockUrl(server.host(), "600000"), pagePath(),
                                    {.retries = 2, .limits = kTestLimits, .waits = c.waits});

    EXPECT_EQ(got.status, 0);
    const std::vector<long> arrived = server.requestMillis();
    // Stops the test here if requests are missing, because the loop below reads arrived[i + 1].
    ASSERT_EQ(arrived.size(), c.wantLeastGaps.size() + 1);
    for (size_t i = 0; i < c.wantLeastGaps.size(); ++i) {
      // Gap 0 lies before the second request, hence i + 2 in the message.
      EXPECT_GE(arrived[i + 1] - arrived[i], c.wantLeastGaps[i]) << "before request " << i + 2;
    }
  }
}

// The body is 5 bytes whatever the fields say; libcurl itself reads the leading digits.
TEST_F(DownloadPage, ContentLengthIsReadStrictly) {
  struct Case {
    std::string fields;  // header lines, each ending in CR LF
    int wantStatus;
  };
  // 18446744073709551621 is 2^64 + 5 and would turn into the right length, 5, if the number were
  // allowed to wrap. Two fields that differ are refused in either order, so neither the first nor
  // the last simply wins. A chunked answer is refused even though its Content-Length is right.
  const Case cases[] = {
      {"Content-Length: 5\r\n", 0},
      {"Content-Length:5\r\n", 0},
      {"content-length: \t5 \t\r\n", 0},
      {"Content-Length: 005\r\n", 0},
      {"Content-Length: 5, 5\r\n", 0},
      {"Content-Length: 5\r\nContent-Length: 5\r\n", 0},
      {"Content-Length: 5abc\r\n", 3},
      {"Content-Length: +5\r\n", 3},
      {"Content-Length: 5.0\r\n", 3},
      {"Content-Length: 5 5\r\n", 3},
      {"Content-Length: \r\n", 3},
      {"Content-Length: 5,\r\n", 3},
      {"Content-Length: 5, 9\r\n", 3},
      {"Content-Length: 5\r\nContent-Length: 9\r\n", 3},
      {"Content-Length: 9\r\nContent-Length: 5\r\n", 3},
      {"Content-Length: -5\r\n", 3},
      {"Content-Length: 18446744073709551621\r\n", 3},
      {"Connection: close\r\n", 3},
      {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    writeBytes(pagePath(), kEarlierPage);
    // A chunked body needs its own framing: the size 5 in hex, the bytes, then a chunk of size 0
    // as the end.
    const bool chunked = c.fields.find("chunked") != std::string::npos;
    LoopbackServer server(inOrder({{"HTTP/1.1 200 OK\r\n" + c.fields + "\r\n" +
                                    (chunked ? "5\r\nhello\r\n0\r\n\r\n" : "hello")}}));

    const Downloaded got = download(makeStockUrl(server.host(), "600000"), pagePath());

    EXPECT_EQ(got.status, c.wantStatus);
    // Only the end of the line is compared, as a stored page's line begins with the address.
    EXPECT_EQ(got.console.ends_with(c.wantStatus == 0 ? "抓取成功!\n" : "error query info\n"), true)
        << gbkToUtf8(got.console);
    EXPECT_EQ(readBytes(pagePath()), c.wantStatus == 0 ? "hello" : kEarlierPage);
    // The default rules would allow retries, so one request shows that a refused length is final.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

// Many pages over one session, one try each: whatever the server does with the connection
// between them, no page is lost.
TEST_F(DownloadPage, OneSessionKeepsItsConnectionWhileTheServerDoes) {
  struct Case {
    std::string name;
    AfterReply then;
    ServerCosts costs = {};
    // Odd requests, counted from 0, get no bytes back, which is how a kept connection looks when
    // the server gives it up just as the next request is sent.
    bool dropEverySecondRequest = false;  // on a connection, unanswered: closed or reset
    long pauseMillis = 0;                 // between pages
    // The case that closes idle connections accepts any number, since it depends on timing whether
    // a connection is gone before the next page.
    int wantConnections = -1;             // -1: any
  };
  constexpr int kPages = 40;
  // With every second request dropped, page 0 is answered on the first connection. Page 1 is
  // dropped there and answered on a second one, page 2 is dropped on that and answered on a third,
  // and so on: 40 pages need 40 connections. Sending a request again on a new connection is not
  // one of the counted retries, which are set to 0 below.
  const Case cases[] = {
      {"kept open", AfterReply::kKeepOpen, {}, false, 0, 1},
      {"closed after every reply", AfterReply::kClose, {}, false, 0, kPages},
      {"closed while idle", AfterReply::kKeepOpen, {.idleCloseMillis = 5}, false, 30},
      {"closed as the next request comes", AfterReply::kKeepOpen, {}, true, 0, kPages},
      {"reset as the next request comes", AfterReply::kReset, {}, true, 0, kPages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto served = std::make_shared<std::atomic<int>>(0);
    LoopbackServer server(
        [&c, served](const std::string& head) {
          const int n = served->fetch_add(1);
          if (c.dropEverySecondRequest && n % 2 == 1) {
            return ScriptedReply{
                "", c.then == AfterReply::kReset ? AfterReply::kReset : AfterReply::kClose};
          }
          ScriptedReply reply = pageReply("page " + requestedCode(head));
          // When requests are dropped, the answered ones must leave the connection open, or the
          // next request would never meet a connection about to end.
          reply.then = c.dropEverySecondRequest ? AfterReply::kKeepOpen : c.then;
          return reply;
        },
        c.costs);
    // Made once, outside the loop over the pages, because the open connection is kept with the
    // session.
    HttpSession session(kPageUserAgent);
    int stored = 0;
    for (int i = 0; i < kPages; ++i) {
      const std::string code = std::to_string(600000 + i);
      const PageDownload got =
          fetchPage(session, makeStockUrl(server.host(), code), pagePath(),
                    {.retries = 0, .limits = kTestLimits, .waits = kShortWaits});
      // Each page carries its own code, so a file left from the page before can't be counted as
      // stored.
      if (got.status == 0 && readBytes(pagePath()) == "page " + code) ++stored;
      if (c.pauseMillis > 0) sleepMillis(c.pauseMillis);
    }
    EXPECT_EQ(stored, kPages);
    if (c.wantConnections >= 0) {
      EXPECT_EQ(server.connections(), c.wantConnections);
    }
  }
}

TEST_F(DownloadPage, AddressesThatReachNoServer) {
  std::string refusedHost;
  {
    // The server takes a real port and is gone at the end of this block; the address copied out of
    // it then refuses connections.
    LoopbackServer stopped(inOrder({pageReply("")}));
    refusedHost = stopped.host();
  }
  // A refused connection, an address without a host and a text that is no address all end in the
  // same status and line.
  const std::string urls[] = {
      makeStockUrl(refusedHost, "600000"),
      makeStockUrl("", "600000"),
      "not an address",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const Downloaded got = download(url, pagePath());
    EXPECT_EQ(got.status, 2);
    // The whole output is compared, so the line must come once even where the default rules allow
    // further tries.
    EXPECT_EQ(got.console, "error open url\n");
    EXPECT_EQ(readBytes(pagePath()), kEarlierPage);
  }
}

TEST_F(DownloadPage, PageFileThatCannotBeWritten) {
  writeBytes(folder().file("plain-file"), "a file, not a folder");
  // One path lies in a folder that doesn't exist, the other treats a plain file as a folder.
  // Neither may be created or changed on the way.
  const std::string paths[] = {
      folder().file("missing-folder/stk600000.txt"),
      folder().file("plain-file/stk600000.txt"),
  };
  LoopbackServer server(inOrder({pageReply("new page")}));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Downloaded got = download(makeStockUrl(server.host(), "600000"), path);
    EXPECT_EQ(got.status, 6);
    EXPECT_EQ(got.console, "error to write file\n");
    EXPECT_EQ(readBytes(folder().file("plain-file")), "a file, not a folder");
    // The stk600000.txt in this list is the earlier page from SetUp; the downloads add nothing.
    EXPECT_EQ(filesIn(folder().path()), (std::vector<std::string>{"plain-file", "stk600000.txt"}));
  }
  // Not tried again: the same file would fail the same way.
  EXPECT_EQ(server.requests().size(), std::size(paths));
}

TEST_F(DownloadPage, ReadOnlyFolderKeepsTheEarlierPage) {
  // For some users, such as root on Linux, folder permissions don't hold, and the download would
  // succeed.
  if (!readOnlyFoldersRefuseFiles()) GTEST_SKIP() << "this user writes into read-only folders";
  LoopbackServer server(inOrder({pageReply("new page")}));
  // The folder can be listed and entered, but no file can be created in it. The page file keeps
  // its own permissions, so overwriting it in place would still work; the expected failure shows
  // that a page is written to a new file first.
  std::filesystem::permissions(
      folder().path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const Downloaded got = download(makeStockUrl(server.host(), "600000"), pagePath());
  // Given back before the checks, so that the folder is writable again whatever they find.
  std::filesystem::permissions(folder().path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(got.status, 6);
  EXPECT_EQ(got.console, "error to write file\n");
  EXPECT_EQ(readBytes(pagePath()), kEarlierPage);
  EXPECT_EQ(filesIn(folder().path()), std::vector<std::string>{"stk600000.txt"});
}

// The user's proxy setting, where no variable names a proxy: the proxy of the scheme, or a
// direct connection for a host of the bypass list (which does not resolve here).
TEST_F(DownloadPage, FollowsTheUsersProxySetting) {
  struct Case {
    std::string server;  // PROXY stands for the loopback proxy
    std::string bypass;
    bool throughProxy;
  };
  // A plain server counts for every scheme, while a list with only an https entry leaves http
  // direct. The host quotes.invalid contains a dot, so <local> doesn't exempt it, but *.invalid
  // does.
  const Case cases[] = {
      {"PROXY", "", true},
      {"http=PROXY;https=other.invalid:1", "<local>", true},
      {"https=other.invalid:1", "", false},
      {"PROXY", "*.invalid", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server + " | " + c.bypass);
    writeBytes(pagePath(), kEarlierPage);
    LoopbackServer proxy(inOrder({pageReply("via proxy")}));
    std::string server = c.server;
    // The loopback port is known only once the proxy runs, so the placeholder is filled in here.
    replaceAll(server, "PROXY", proxy.host());
    DownloadRules rules = kTestRules;
    rules.retries = 0;
    // Names under .invalid are reserved and never resolve, so the page can arrive only through the
    // proxy, and a direct connection must fail.
    const std::string url = makeStockUrl("quotes.invalid", "600000");

    const Downloaded got = download(url, pagePath(), rules, ProxySetting{server, c.bypass});

    EXPECT_EQ(got.status == 0, c.throughProxy);
    EXPECT_EQ(readBytes(pagePath()), c.throughProxy ? "via proxy" : kEarlierPage);
    // Stops the test when the count is wrong, which also guards the access to the first request
    // below.
    ASSERT_EQ(proxy.requests().size(), c.throughProxy ? 1u : 0u);
    if (c.throughProxy) {
      // A client sends a proxy the full address as the request target, not just the path as it
      // does to the server itself.
      EXPECT_EQ(requestTarget(proxy.requests()[0]), url);
    }
  }
}

TEST_F(DownloadPage, GoesThroughTheProxyOfTheEnvironment) {
  LoopbackServer proxy(inOrder({pageReply("via proxy")}));
  const ScopedVariable httpProxy("http_proxy", "http://" + proxy.host());
  const std::string url = makeStockUrl("quotes.invalid", "600000");

  const Downloaded got = download(url, pagePath());

  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(readBytes(pagePath()), "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(requestTarget(proxy.requests()[0]), url);
}

}  // namespace
