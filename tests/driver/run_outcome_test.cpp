// What a run tells at its end, the built program end to end: the exit status that a scheduler
// shows (2 the code list, 1 a file not written, 3 a host and no page downloaded, 0 otherwise)
// and the summary on standard error; a page that cannot be read does not hold a run at a
// terminal; the folder of the pages is made when missing; two runs over one pages folder at
// once both store every page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "text/path_text.h"
#include "text/string_helpers.h"
#include "text/text_file.h"

namespace {

const std::string kSummaryStart = "本次运行: ";

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class RunOutcome : public testing::Test {
 protected:
  RunOutcome()
      : server_([this](const std::string& head) {
          return served_.count(requestedCode(head)) ? pageReply(kServedPage) : notFoundReply();
        }) {}

  std::string pageFile(const std::string& code) const {
    return folder_.file("stk" + code + ".txt");
  }

  ProgramRun run(std::map<std::string, std::string> settings,
                 const ProgramStart& start = {}) const {
    settings.emplace("EPSHARVEST_CODES", folder_.file("codes.txt"));
    settings.emplace("EPSHARVEST_PAGES", folder_.file("stk"));
    settings["EPSHARVEST_RETRIES"] = "0";
    settings["no_proxy"] = "127.0.0.1";
    return runProgram(folder_.path(), settings, start);
  }

  TemporaryFolder folder_;
  std::set<std::string> served_;  // the codes whose page the server has
  LoopbackServer server_;
};

TEST_F(RunOutcome, TheExitStatusTellsWhatHappenedAndTheSummarySaysIt) {
  // A port where nothing listens: the server is down.
  const std::string downHost = [] {
    LoopbackServer gone([](const std::string&) { return notFoundReply(); });
    return gone.host();
  }();
  const std::string served = "本次运行: 代码 3 个，下载页面 1 个，未能下载 2 个 (其中 1 个读取了以前保存"
                             "的页面)；读出研报 2 条，读不出 0 条";
  const std::string noneServed = "本次运行: 代码 3 个，下载页面 0 个，未能下载 3 个 (其中 1 个读取了以"
                                 "前保存的页面)；读出研报 1 条，读不出 0 条";
  const std::string failedCodes = "未能下载页面的代码: 000002 300001\n";
  struct Case {
    std::string name;
    std::optional<std::string> codes;  // none: no code list
    std::set<std::string> served;
    std::map<std::string, std::string> settings;
    int wantStatus;
    std::string wantErrors;
  };
  const Case cases[] = {
      {"no code list", std::nullopt, {}, {{"EPSHARVEST_HOST", "SERVER"}}, 2, ""},
      {"a code list without a code", " \r\n\r\n", {}, {{"EPSHARVEST_HOST", "SERVER"}}, 2, ""},
      {"every page downloaded",
       "600000\r\n000002\r\n",
       {"600000", "000002"},
       {{"EPSHARVEST_HOST", "SERVER"}, {"EPSHARVEST_DB", "history.db"}},
       0,
       "本次运行: 代码 2 个，下载页面 2 个，未能下载 0 个；读出研报 2 条，读不出 0 条；数据库新增研报 2 "
       "条\n写出的文件: history.db 已写入\n"},
      {"a 404 with an earlier page and one without",
       "600000\r\n000002\r\n300001\r\n",
       {"600000"},
       {{"EPSHARVEST_HOST", "SERVER"}},
       0,
       served + "\n" + "未能下载页面的代码: 000002 300001\n"},
      {"a 404 for every page",
       "600000\r\n000002\r\n300001\r\n",
       {},
       {{"EPSHARVEST_HOST", "SERVER"}},
       3,
       noneServed + "\n" + "未能下载页面的代码: 600000 000002 300001\n"},
      {"the server down",
       "600000\r\n000002\r\n300001\r\n",
       {},
       {{"EPSHARVEST_HOST", downHost}},
       3,
       noneServed + "\n" + "未能下载页面的代码: 600000 000002 300001\n"},
      {"a host that is none",
       "600000\r\n000002\r\n300001\r\n",
       {},
       {{"EPSHARVEST_HOST", "https://SERVER"}},
       3,
       "服务器地址无效 (EPSHARVEST_HOST): https://SERVER，应为 主机名 或 主机名:端口\n" +
           noneServed + "\n"},
      {"no host", "600000\r\n000002\r\n300001\r\n", {}, {}, 0, noneServed + "\n"},
      {"a file not written, no page downloaded",
       "600000\r\n000002\r\n300001\r\n",
       {},
       {{"EPSHARVEST_HOST", "SERVER"}, {"EPSHARVEST_CSV", "missing/eps.csv"}},
       1,
       noneServed + "\n" + "写出的文件: eps.csv 未能写入\n" +
           "未能下载页面的代码: 600000 000002 300001\n"},
      {"a file not written",
       "600000\r\n000002\r\n300001\r\n",
       {"600000"},
       {{"EPSHARVEST_HOST", "SERVER"},
        {"EPSHARVEST_CSV", "eps.csv"},
        {"EPSHARVEST_CONSENSUS", "missing/consensus.csv"}},
       1,
       served + "\n" + "写出的文件: eps.csv 已写入，consensus.csv 未能写入\n" + failedCodes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(nativePath(folder_.file("codes.txt")));
    for (const std::string code : {"600000", "000002", "300001"}) {
      std::filesystem::remove(nativePath(pageFile(code)));
    }
    if (c.codes) writeBytes(folder_.file("codes.txt"), *c.codes);
    writeBytes(pageFile("000002"), kStoredPage);  // left by an earlier run
    served_ = c.served;
    std::map<std::string, std::string> settings;
    for (auto [name, value] : c.settings) {
      replaceAll(value, "SERVER", server_.host());
      settings[name] = name == "EPSHARVEST_HOST" ? value : folder_.file(value);
    }
    std::string wantErrors = c.wantErrors;
    replaceAll(wantErrors, "SERVER", server_.host());
    const ProgramRun done = run(settings);
    EXPECT_EQ(done.exitStatus, c.wantStatus);
    EXPECT_EQ(done.errors, programLineEnds(wantErrors)) << "got:\n" << gbkToUtf8(done.errors);
    // The summary leaves standard output as it is.
    EXPECT_EQ(done.output.find(kSummaryStart), std::string::npos);
  }
}

// A run started by a double-click has a console and a keyboard, but no one at it through a
// run of thousands of codes: a code without a page must not wait for a key. The one key typed
// here answers the final wait; a wait before it would take the key, and the final wait would
// hold the run until it is ended by force.
TEST_F(RunOutcome, APageThatCannotBeReadDoesNotWaitForAKeyAtATerminal) {
  if (!hasPseudoTerminals()) GTEST_SKIP() << "a console window is not a stream to read back";
  writeBytes(folder_.file("codes.txt"), "300001\r\n000002\r\n300002\r\n");
  writeBytes(pageFile("000002"), kStoredPage);
  ProgramStart atTerminal;
  atTerminal.inputOnTerminal = true;
  atTerminal.keys = " ";
  atTerminal.forcedEnd = ForcedEnd{[] { return true; }, 60'000};
  const ProgramRun done = run({}, atTerminal);
  EXPECT_FALSE(done.endedByForce);
  EXPECT_EQ(done.exitStatus, 0);
  const std::string accepted = "000002" + kAcceptedFields;
  auto missing = [this](const std::string& code) {
    return "error open url\n未能打开拟读入的文本文件: " + pageFile(code) +
           "\n已跳过未能下载的文件:" + pageFile(code) + "\n";
  };
  EXPECT_EQ(done.output, programLineEnds("未设置服务器地址 (EPSHARVEST_HOST)，只读取已保存的页面\n" +
                                         missing("300001") + "error open url\n" +
                                         pageFile("000002") + "\n" + accepted + "\n" +
                                         missing("300002") + kPauseLine + accepted + "\n"))
      << gbkToUtf8(done.output);
}

// The folder part of the page-file prefix, with the folders above it, is made once for a run
// that downloads; a run without a host makes none.
TEST_F(RunOutcome, TheFolderOfThePagesIsMadeWhenItIsMissing) {
  writeBytes(folder_.file("codes.txt"), "600000\r\n");
  served_ = {"600000"};
  const std::string pages = folder_.file(pathFromGbk("页面")) + "/2026";
  const std::map<std::string, std::string> settings = {{"EPSHARVEST_HOST", server_.host()},
                                                       {"EPSHARVEST_PAGES", pages + "/stk"}};
  const std::string made = "已新建页面文件夹: " + displayPath(pages) + "\n";

  const ProgramRun first = run(settings);
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_TRUE(first.errors.starts_with(programLineEnds(made))) << gbkToUtf8(first.errors);
  EXPECT_EQ(readBytes(pages + "/stk600000.txt"), kStoredPage);
  EXPECT_EQ(countOf(first.output, "抓取成功!"), 1u);

  const ProgramRun again = run(settings);
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(again.errors.find("已新建页面文件夹"), std::string::npos);

  const std::string elsewhere = folder_.file("elsewhere");
  EXPECT_EQ(run({{"EPSHARVEST_PAGES", elsewhere + "/stk"}}).errors.find("已新建页面文件夹"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(nativePath(elsewhere)));
}

// A scheduled run and one started by hand over the same folder: each replaces pages that the
// other reads or replaces at the same moment. Both store and read every page.
TEST_F(RunOutcome, TwoRunsAtOnceOverOnePagesFolderBothStoreEveryPage) {
  constexpr int kCodes = 80;
  std::string codes;
  for (int n = 0; n < kCodes; ++n) {
    const std::string code = std::to_string(600000 + n);
    codes += code + "\r\n";
    served_.insert(code);
  }
  writeBytes(folder_.file("codes.txt"), codes);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ProgramRun runs[2];
    std::thread other([&] { runs[1] = run({{"EPSHARVEST_HOST", server_.host()}}); });
    runs[0] = run({{"EPSHARVEST_HOST", server_.host()}});
    other.join();
    for (const ProgramRun& done : runs) {
      EXPECT_EQ(done.exitStatus, 0) << gbkToUtf8(done.output);
      EXPECT_EQ(countOf(done.output, "抓取成功!"), static_cast<size_t>(kCodes));
      EXPECT_EQ(countOf(done.output, "600000,2017-09-30,"), 2u);  // in its block, at the end
      EXPECT_EQ(countOf(done.output, "error"), 0u) << gbkToUtf8(done.output);
      EXPECT_EQ(countOf(done.output, "未能打开"), 0u);
    }
    for (int n = 0; n < kCodes; ++n) {
      EXPECT_EQ(readBytes(pageFile(std::to_string(600000 + n))), kStoredPage) << n;
    }
  }
  // Every temporary file went: the list and the pages are left.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(nativePath(folder_.path()))) {
    ++entries;
  }
  EXPECT_EQ(entries, static_cast<size_t>(kCodes + 1));
}

}  // namespace
