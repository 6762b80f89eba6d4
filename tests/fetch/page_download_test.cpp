#include "fetch/page_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "fetch/stock_url.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/scoped_variable.h"

using namespace std::string_literals;

namespace {

constexpr std::string_view kEarlierPage = "earlier page\r\nkept whole\r\n";
constexpr std::string_view kPageTarget = "/stock/main.asp?StockCode=600000&Flag=7";
constexpr HttpTimeLimits kTestLimits{
    .connectMillis = 5000, .stallSeconds = 10, .totalMillis = 10000};
constexpr HttpTimeLimits kShortTotal{.connectMillis = 5000, .stallSeconds = 10, .totalMillis = 300};
constexpr HttpTimeLimits kShortStall{
    .connectMillis = 5000, .stallSeconds = 1, .totalMillis = 10000};

// Serves the replies in order, the last one to every further request.
ReplyScript inOrder(std::vector<ScriptedReply> replies) {
  auto next = std::make_shared<std::atomic<size_t>>(0);
  return [replies = std::move(replies), next](const std::string&) {
    return replies[std::min(next->fetch_add(1), replies.size() - 1)];
  };
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Downloaded {
  int status;
  std::string console;
};

Downloaded download(const std::string& url, const std::string& path,
                    const HttpTimeLimits& limits = kTestLimits) {
  testing::internal::CaptureStdout();
  const int status = downloadPage(url, path, limits);
  return {status, testing::internal::GetCapturedStdout()};
}

class DownloadPage : public testing::Test {
 protected:
  void SetUp() override { writeBytes(pagePath(), kEarlierPage); }
  std::string pagePath() const { return folder_.file("stk600000.txt"); }
  const TemporaryFolder& folder() const { return folder_; }

 private:
  // A proxy in the developer's environment must not take the loopback traffic.
  ScopedVariable noProxy_{"no_proxy", "127.0.0.1"};
  TemporaryFolder folder_;
};

TEST_F(DownloadPage, AnswersOfTheServer) {
  struct Case {
    std::string name;
    std::vector<ScriptedReply> replies;
    int wantStatus;
    std::string wantLine;  // empty: the address followed by 抓取成功!
    std::string wantPage;  // the page file afterwards
    std::string code = "600000";
    std::vector<std::string> wantTargets = {std::string(kPageTarget)};
    HttpTimeLimits limits = kTestLimits;
  };
  const std::string redirect =
      "HTTP/1.1 302 Found\r\nLocation: /moved/page\r\nContent-Length: 0\r\n\r\n";
  const std::string redirectAgain =
      "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n";
  const std::string target300001 = "/stock/main.asp?StockCode=300001&Flag=16";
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
       {{"", true}},
       2,
       "error open url",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortTotal},
      {"body stalls",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true}},
       4,
       "error to read file",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortStall},
      {"body runs past the whole limit",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true}},
       4,
       "error to read file",
       std::string(kEarlierPage),
       "600000",
       {std::string(kPageTarget)},
       kShortTotal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(pagePath(), kEarlierPage);
    LoopbackServer server(inOrder(c.replies));
    const std::string url = makeStockUrl(server.host(), c.code);

    const Downloaded got = download(url, pagePath(), c.limits);

    EXPECT_EQ(got.status, c.wantStatus);
    EXPECT_EQ(gbkToUtf8(got.console),
              gbkToUtf8((c.wantLine.empty() ? url + "抓取成功!" : c.wantLine) + "\n"));
    EXPECT_EQ(readBytes(pagePath()), c.wantPage);
    EXPECT_EQ(filesIn(folder().path()), std::vector<std::string>{"stk600000.txt"});
    const std::vector<std::string> requests = server.requests();
    std::vector<std::string> targets;
    for (const std::string& head : requests) {
      targets.push_back(requestTarget(head));
      EXPECT_TRUE(head.starts_with("GET ")) << head;
      EXPECT_NE(head.find("\r\nUser-Agent: IE6.0\r\n"), std::string::npos) << head;
    }
    EXPECT_EQ(targets, c.wantTargets);
  }
}

TEST_F(DownloadPage, AddressesThatReachNoServer) {
  std::string refusedHost;
  {
    LoopbackServer stopped(inOrder({pageReply("")}));
    refusedHost = stopped.host();
  }
  const std::string urls[] = {
      makeStockUrl(refusedHost, "600000"),
      makeStockUrl("", "600000"),
      "not an address",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const Downloaded got = download(url, pagePath());
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.console, "error open url\n");
    EXPECT_EQ(readBytes(pagePath()), kEarlierPage);
  }
}

TEST_F(DownloadPage, PageFileThatCannotBeWritten) {
  writeBytes(folder().file("plain-file"), "a file, not a folder");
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
    EXPECT_EQ(filesIn(folder().path()), (std::vector<std::string>{"plain-file", "stk600000.txt"}));
  }
}

TEST_F(DownloadPage, ReadOnlyFolderKeepsTheEarlierPage) {
  if (!readOnlyFoldersRefuseFiles()) GTEST_SKIP() << "this user writes into read-only folders";
  LoopbackServer server(inOrder({pageReply("new page")}));
  std::filesystem::permissions(
      folder().path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const Downloaded got = download(makeStockUrl(server.host(), "600000"), pagePath());
  std::filesystem::permissions(folder().path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(got.status, 6);
  EXPECT_EQ(got.console, "error to write file\n");
  EXPECT_EQ(readBytes(pagePath()), kEarlierPage);
  EXPECT_EQ(filesIn(folder().path()), std::vector<std::string>{"stk600000.txt"});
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
