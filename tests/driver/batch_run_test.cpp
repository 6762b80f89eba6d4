// The built program run end to end, its whole output compared: over stored page files with no
// server set (every download fails with "error open url" and the stored pages are read), and
// against a loopback server that serves the pages.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "support/database_rows.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "text/gbk_conversion.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

using namespace std::string_literals;

const std::string kNoServer = "error open url\n";
const std::string kNoHost = "未设置服务器地址 (EPSHARVEST_HOST)，只读取已保存的页面\n";
const std::string kSettingsAdvice = "可在程序所在文件夹的 epsharvest.ini 中设置 EPSHARVEST_CODES 等\n";

const std::string kAcceptedNote =
    "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超预期，"
    "利润2.23亿、2.8亿、33亿元，预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级";
const std::string kAcceptedFields =
    ",2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9\n";
const std::string kWebNote =
    "2.业内点评】【2017-08-25】【出处】戊己财经网丙丁科技(600000)中报业绩符合预期，预计2017-2019年"
    "EPS为0.45元、0.62元和0.80元";
const std::string kNoEpsNote =
    "3.业内点评】【2017-07-12】【出处】壬癸证券丙丁科技(600000)深度报告:公司是国内领先的平台型企业，"
    "渠道优势明显，维持买入评级";
// The item ends with the separator line that closed it.
const std::string kNoEpsMessage =
    "decodeGEXX因getEps不能取数跳出:\n"
    "3.业内点评】【2017-07-12】【出处】壬癸证券丙丁科技深度报告:公司是国内领先的平台型企业，"
    "渠道优势明显，维持买入评级" + kSeparatorLine + "\n";

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A page as the download stores it: CR LF line ends, the notes separated by lines of ─.
std::string page(std::initializer_list<std::string> notes) {
  std::string text = "<html><body>\n";
  for (const std::string& note : notes) text += note + "\n" + kSeparatorLine + "\n";
  return toCrLf(text + "</body></html>\n");
}

class BatchRun : public testing::Test {
 protected:
  void writeCodes(const std::string& text) { writeBytes(folder_.file("codes.txt"), text); }
  void writePage(const std::string& code, const std::string& bytes) {
    writeBytes(pageFile(code), bytes);
  }
  std::string pageFile(const std::string& code) const {
    return folder_.file("stk" + code + ".txt");
  }
  ProgramRun run(const std::string& host = "", const std::string& jobs = "",
                 std::map<std::string, std::string> environment = {},
                 OutputTo outputTo = OutputTo::kPipe) const {
    environment["EPSHARVEST_CODES"] = folder_.file("codes.txt");
    environment["EPSHARVEST_PAGES"] = folder_.file("stk");
    if (!jobs.empty()) environment["EPSHARVEST_JOBS"] = jobs;
    if (!host.empty()) {
      environment["EPSHARVEST_HOST"] = host;
      // A proxy in the developer's environment must not take the loopback traffic.
      environment["no_proxy"] = "127.0.0.1";
    }
    return runProgram(folder_.path(), environment, outputTo);
  }
  void expectOutput(const std::string& want, const std::string& host = "",
                    const std::string& jobs = "", int wantStatus = 0) const {
    const ProgramRun done = run(host, jobs);
    EXPECT_EQ(done.exitStatus, wantStatus);
    EXPECT_EQ(errorsBesideSummary(done.errors), "");
    EXPECT_EQ(done.output, programLineEnds(want)) << "got:\n"
                                                  << gbkToUtf8(done.output) << "\nwant:\n"
                                                  << gbkToUtf8(want);
  }

  TemporaryFolder folder_;
};

TEST_F(BatchRun, PrintsEachCodesBlockThenAllAcceptedLinesAfterThePause) {
  writeCodes("  600000 \r\n\r\n000002\r\n300001\r\n600000\r\n");
  writePage("600000", page({kAcceptedNote, kWebNote, kNoEpsNote}));
  writePage("000002", toCrLf("<html>\n" + kAcceptedNote + "\n</html>\n"));  // no separator
  const std::string accepted = "600000" + kAcceptedFields;
  const std::string block600000 = kNoServer + "非研报类出处跳过!\n" + kNoEpsMessage + "\n" +
                                  pageFile("600000") + "\n" + accepted + "\n";
  expectOutput(kNoHost + block600000 + kNoServer + pageFile("000002") + "\n\n" + kNoServer +
               "未能打开拟读入的文本文件: " +
               pageFile("300001") + "\n" + "已跳过未能下载的文件:" + pageFile("300001") +
               "\n" + block600000 + kPauseLine + accepted + accepted + "\n");
}

// A scheduled run has no one at the keyboard: with the key waits switched off it waits
// neither after a code list that cannot be opened nor at its end, and shows no prompt, even
// with an input that would never give a key.
TEST_F(BatchRun, WithThePauseSwitchedOffTheRunNeverWaitsForAKey) {
  writeCodes("600000\n300001\n");
  writePage("600000", page({kAcceptedNote}));
  const std::string accepted = "600000" + kAcceptedFields;
  const std::string blocks = kNoHost + kNoServer + pageFile("600000") + "\n" + accepted + "\n" + kNoServer +
                             "未能打开拟读入的文本文件: " + pageFile("300001") + "\n" +
                             "已跳过未能下载的文件:" + pageFile("300001") + "\n";
  ProgramStart silentKeyboard;
  silentKeyboard.silentInput = true;
  // A wait that came back would hold the run until this.
  silentKeyboard.forcedEnd = ForcedEnd{[] { return true; }, 60'000};
  for (const std::string value : {"no", "OFF", "False", "0"}) {
    SCOPED_TRACE(value);
    const ProgramRun done = runProgram(folder_.path(),
                                       {{"EPSHARVEST_CODES", folder_.file("codes.txt")},
                                        {"EPSHARVEST_PAGES", folder_.file("stk")},
                                        {"EPSHARVEST_PAUSE", value}},
                                       silentKeyboard);
    EXPECT_FALSE(done.endedByForce);
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(done.output, programLineEnds(blocks + accepted + "\n"));

    const std::string missingList = folder_.file("missing.txt");
    const ProgramRun noList = runProgram(
        folder_.path(), {{"EPSHARVEST_CODES", missingList}, {"EPSHARVEST_PAUSE", value}},
        silentKeyboard);
    EXPECT_FALSE(noList.endedByForce);
    EXPECT_EQ(noList.exitStatus, 2);
    EXPECT_EQ(noList.output,
              programLineEnds("未能打开拟读入的文本文件: " + missingList + "\n" + kSettingsAdvice));
  }
  // Any other value keeps the waits; an empty input ends each at once. A page that cannot be
  // opened never waits.
  for (const std::string value : {"yes", "n", "nofalse", "n o"}) {
    SCOPED_TRACE(value);
    const ProgramRun done = run("", "", {{"EPSHARVEST_PAUSE", value}});
    EXPECT_EQ(done.output, programLineEnds(kNoHost + kNoServer + pageFile("600000") + "\n" + accepted +
                                           "\n" + kNoServer + "未能打开拟读入的文本文件: " +
                                           pageFile("300001") + "\n" +
                                           "已跳过未能下载的文件:" + pageFile("300001") + "\n" +
                                           kPauseLine + accepted + "\n"));
  }
}

// Both end with the exit status that tells a scheduler the list is at fault.
TEST_F(BatchRun, AnEmptyCodeListEndsTheRunSilently) {
  writeCodes("  \r\n\r\n");
  expectOutput("", "", "", 2);
}

TEST_F(BatchRun, AMissingCodeListIsReportedOnce) {
  expectOutput("未能打开拟读入的文本文件: " + folder_.file("codes.txt") + "\n" + kSettingsAdvice +
                   kPauseLine,
               "", "", 2);
}

TEST_F(BatchRun, WhenEveryNoteIsRejectedTheFinalPrintIsOneEmptyLine) {
  writeCodes("600000\n");
  writePage("600000", page({kWebNote}));
  expectOutput(kNoHost + kNoServer + "非研报类出处跳过!\n" + pageFile("600000") + "\n\n" + kPauseLine +
               "\n");
}

// Said once at the start on standard error, and used as it is written.
TEST_F(BatchRun, ACodeThatWouldNameAFileElsewhereIsSkipped) {
  writeCodes("../600000\n600000\n");
  writePage("600000", page({kAcceptedNote}));
  const std::string accepted = "600000" + kAcceptedFields;
  const ProgramRun done = run();
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.output, programLineEnds(kNoHost + "已跳过不能用作文件名的股票代码:../600000\n" +
                                         kNoServer + pageFile("600000") + "\n" + accepted +
                                         "\n" + kPauseLine + accepted + "\n"));
  EXPECT_EQ(errorsBesideSummary(done.errors),
            programLineEnds("代码表第 1 行不像股票代码: ../600000\n"));
}

// Notepad saves a list as UTF-8 with a byte-order mark or as "Unicode", UTF-16 LE with its
// mark; either gives the run of the plain list, and the page files keep their names.
TEST_F(BatchRun, ACodeListSavedAsUnicodeGivesTheRunOfThePlainList) {
  writePage("600000", page({kAcceptedNote}));
  const std::string accepted = "600000" + kAcceptedFields;
  const std::string want = kNoHost + kNoServer + pageFile("600000") + "\n" + accepted + "\n" +
                           kPauseLine + accepted + "\n";
  std::string utf16le = "\xFF\xFE";
  for (const char c : "600000\r\n"s) utf16le += std::string{c, '\0'};
  const std::pair<std::string, std::string> lists[] = {{"utf-8", "\xEF\xBB\xBF" "600000\r\n"},
                                                       {"utf-16 le", utf16le}};
  for (const auto& [name, list] : lists) {
    SCOPED_TRACE(name);
    writeCodes(list);
    expectOutput(want);
  }
}

// A terminal whose locale is UTF-8 shows the run in UTF-8, the half character that ends a
// note as one replacement mark; a pipe, or a terminal of another character set, gets GBK.
TEST_F(BatchRun, ATerminalOfAUtf8LocaleShowsTheRunInUtf8) {
  if (!hasPseudoTerminals()) GTEST_SKIP() << "a console window is not a stream to read back";
  writeCodes("600000\n");
  writePage("600000", toCrLf("<html>\n" + kAcceptedNote + "\n" + kSeparatorLine + "\n" +
                             kNoEpsNote + "\n" + kSeparatorLine + "\xC4\n</html>\n"));
  const std::string accepted = "600000" + kAcceptedFields;
  const std::string noEpsMessage = kNoEpsMessage.substr(0, kNoEpsMessage.size() - 1) + "\xC4\n";
  const std::string gbk = kNoHost + kNoServer + noEpsMessage + "\n" + pageFile("600000") + "\n" + accepted +
                          "\n" + kPauseLine + accepted + "\n";
  const std::string utf8 = gbkToUtf8(gbk, CutCharacter::kReplace);
  struct Case {
    std::string name;
    std::string lang;
    OutputTo outputTo;
    std::string want;
  };
  const Case cases[] = {
      {"utf-8 terminal", "C.UTF-8", OutputTo::kTerminal, utf8},
      {"terminal of another character set", "C", OutputTo::kTerminal, gbk},
      {"pipe", "C.UTF-8", OutputTo::kPipe, gbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun done = run("", "", {{"LANG", c.lang}, {"LC_ALL", ""}, {"LC_CTYPE", ""}},
                                c.outputTo);
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(errorsBesideSummary(done.errors), "");
    EXPECT_EQ(done.output, c.want) << "got:\n" << gbkToUtf8(done.output) << "\nwant:\n"
                                   << gbkToUtf8(c.want);
  }
  const std::u8string cutNoteEnd = u8"维持买入评级────────────────────\uFFFD\n\n";
  EXPECT_NE(utf8.find(std::string(cutNoteEnd.begin(), cutNoteEnd.end())), std::string::npos);
}

// The window title of a terminal: kept on the terminal's stack, set for each code, given back.
const std::string kPushTitle = "\x1b[22;0t";
const std::string kPopTitle = "\x1b[23;0t";
std::string titleOf(const std::string& text) { return "\x1b]2;" + text + "\x07"; }

// "epsharvest > out.txt" typed at a terminal: the prompt goes into the file as ever, and also
// to the terminal through standard error, so the user sees what the program waits for. Only
// then: a terminal that shows the output, or input that is not typed, gets nothing more. The
// terminal that shows standard error shows the progress in its title and the summary too.
TEST_F(BatchRun, ThePromptAlsoShowsOnTheTerminalWhenOutputIsRedirected) {
  if (!hasPseudoTerminals()) GTEST_SKIP() << "a console window is not a stream to read back";
  writeCodes("600000\n");
  writePage("600000", page({kAcceptedNote}));
  const std::string accepted = "600000" + kAcceptedFields;
  const std::string codeBlock = kNoServer + pageFile("600000") + "\n" + accepted + "\n";
  const std::string gbk = kNoHost + codeBlock + kPauseLine + accepted + "\n";
  const std::string summary =
      "本次运行: 代码 1 个，下载页面 0 个，未能下载 1 个 (其中 1 个读取了以前保存的页面)；"
      "读出研报 1 条，读不出 0 条\n";
  const std::string title = kPushTitle + titleOf("epsharvest 1/1 600000") + kPopTitle;
  auto inUtf8 = [](const std::string& text) { return gbkToUtf8(text, CutCharacter::kReplace); };
  struct Case {
    std::string name;
    std::string lang;
    ProgramStart start;
    std::string wantOutput;
    std::string wantErrors;
  };
  const Case cases[] = {
      {"output redirected, utf-8 terminal", "C.UTF-8", {"", true, false, true, " "}, gbk,
       title + inUtf8(summary + kPauseLine)},
      {"output redirected, terminal of another character set", "C", {"", true, false, true, " "},
       gbk, title + summary + kPauseLine},
      {"all on the terminal: the prompt once", "C.UTF-8", {"", true, true, true, " "},
       inUtf8(kNoHost + kPushTitle + titleOf("epsharvest 1/1 600000") + codeBlock + kPopTitle +
              summary + kPauseLine + accepted + "\n"),
       ""},
      {"input not from the terminal", "C.UTF-8", {"", false, false, true, ""}, gbk,
       title + inUtf8(summary)},
      {"errors not to the terminal", "C.UTF-8", {"", true, false, false, " "}, gbk, summary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun done =
        runProgram(folder_.path(),
                   {{"EPSHARVEST_CODES", folder_.file("codes.txt")},
                    {"EPSHARVEST_PAGES", folder_.file("stk")},
                    {"LANG", c.lang},
                    {"LC_ALL", ""},
                    {"LC_CTYPE", ""},
                    {"TERM", "xterm"}},
                   c.start);
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(done.output, c.wantOutput) << "got:\n" << gbkToUtf8(done.output);
    EXPECT_EQ(done.errors, c.wantErrors) << "got:\n" << gbkToUtf8(done.errors);
  }
}

// The title shows each code whose download the run waits for (with one job, every one) with
// its place in the list, on a terminal alone: into a pipe or a file, standard error gets the
// notes and nothing else, and standard output the same bytes as with the title shown. A
// control byte of a code cannot end the title early.
TEST_F(BatchRun, TheTitleShowsEachCodeOnATerminalAndNothingReachesAStream) {
  if (!hasPseudoTerminals()) GTEST_SKIP() << "a console window is not a stream to read back";
  LoopbackServer server([](const std::string& head) {
    return requestedCode(head) == "600000" ? pageReply(kServedPage) : notFoundReply();
  });
  writeCodes("600000\n000002\n60\x1b" "0003\n");
  writePage("000002", page({kAcceptedNote}));
  const std::map<std::string, std::string> environment = {
      {"EPSHARVEST_CODES", folder_.file("codes.txt")},
      {"EPSHARVEST_PAGES", folder_.file("stk")},
      {"EPSHARVEST_HOST", server.host()},
      {"EPSHARVEST_JOBS", "1"},
      {"EPSHARVEST_RETRIES", "0"},
      {"no_proxy", "127.0.0.1"},
      {"LANG", "C"},
      {"LC_ALL", ""},
      {"TERM", "xterm-256color"}};
  ProgramStart onTerminal;
  onTerminal.errorsOnTerminal = true;
  const ProgramRun shown = runProgram(folder_.path(), environment, onTerminal);
  const ProgramRun piped = runProgram(folder_.path(), environment, ProgramStart{});
  std::map<std::string, std::string> dumbEnvironment = environment;
  dumbEnvironment["TERM"] = "dumb";
  const ProgramRun onDumbTerminal = runProgram(folder_.path(), dumbEnvironment, onTerminal);

  const std::string unlike = "代码表第 3 行不像股票代码: 60\x1b" "0003\n";
  const std::string summary =
      "本次运行: 代码 3 个，下载页面 1 个，未能下载 2 个 (其中 1 个读取了以前保存的页面)；"
      "读出研报 2 条，读不出 0 条\n"
      "未能下载页面的代码: 000002 60\x1b" "0003\n";
  EXPECT_EQ(shown.errors, unlike + kPushTitle + titleOf("epsharvest 1/3 600000") +
                              titleOf("epsharvest 2/3 000002") +
                              titleOf("epsharvest 3/3 60?0003") + kPopTitle + summary);
  EXPECT_EQ(piped.errors, unlike + summary);
  EXPECT_EQ(onDumbTerminal.errors, unlike + summary);
  EXPECT_EQ(shown.output, piped.output);
  EXPECT_EQ(countOf(piped.output, "\x1b"), 2u);  // the code's own, where the console prints it
  EXPECT_EQ(countOf(piped.output, "\x07"), 0u);
}

TEST_F(BatchRun, BadBytesInAPageDoNotStopTheRun) {
  std::string junk = std::string("\0\xFF\r\x81", 4) + kSeparatorLine + "\xC4";
  for (int i = 0; i < 2000; ++i) junk += "【2017-01-01】【出处】(((" + kSeparatorLine + "\r\r\n";
  junk += std::string(3'000'000, '(') + kSeparatorLine + "\n";
  writeCodes("600000\n000002\n");
  writePage("600000", junk);
  writePage("000002", page({kAcceptedNote}));
  const ProgramRun done = run();
  EXPECT_EQ(done.exitStatus, 0);
  const std::string accepted = "000002" + kAcceptedFields;
  const std::string tail =
      programLineEnds(pageFile("000002") + "\n" + accepted + "\n" + kPauseLine + accepted + "\n");
  ASSERT_GE(done.output.size(), tail.size());
  EXPECT_EQ(done.output.substr(done.output.size() - tail.size()), tail);
}

// The server knows 600000 and 300001 (whose page comes with Flag=16) and answers 404 to every
// other address; 000002 has a page stored by an earlier run, which the 404 leaves in place.
// One job, so that the requests come in list order.
TEST_F(BatchRun, DownloadsEachPageFromTheServerBeforeReadingIt) {
  const std::string served600000 = "<html><body><br>" + kAcceptedNote + "&nbsp;<br>" +
                                   kSeparatorLine + "<br>" + kWebNote + "<br>" + kSeparatorLine +
                                   "<br></body></html>";
  const std::string served300001 = "<br>&nbsp;" + kNoEpsNote + "<br>" + kSeparatorLine;
  LoopbackServer server([&](const std::string& head) {
    const std::string target = requestTarget(head);
    if (target == "/stock/main.asp?StockCode=600000&Flag=7") return pageReply(served600000);
    if (target == "/stock/main.asp?StockCode=300001&Flag=16") return pageReply(served300001);
    return notFoundReply();
  });
  writeCodes("600000\r\n 300001 \r\n123456\r\n000002\r\n");
  writePage("000002", page({kAcceptedNote}));

  const std::string address = "http://" + server.host() + "/stock/main.asp?StockCode=";
  const std::string accepted600000 = "600000" + kAcceptedFields;
  const std::string accepted000002 = "000002" + kAcceptedFields;
  expectOutput(address + "600000&Flag=7抓取成功!\n" + "非研报类出处跳过!\n" + pageFile("600000") +
                   "\n" + accepted600000 + "\n" +
               address + "300001&Flag=16抓取成功!\n" + kNoEpsMessage + "\n" + pageFile("300001") +
                   "\n\n" +
               "error http status 404\n" + "未能打开拟读入的文本文件: " + pageFile("123456") + "\n" +
                   "已跳过未能下载的文件:" + pageFile("123456") + "\n" +
               "error http status 404\n" + pageFile("000002") + "\n" + accepted000002 + "\n" +
               kPauseLine + accepted600000 + accepted000002 + "\n",
               server.host(), "1");

  EXPECT_EQ(readBytes(pageFile("600000")),
            "<html><body>\r\n" + kAcceptedNote + "\r\n" + kSeparatorLine + "\r\n" + kWebNote +
                "\r\n" + kSeparatorLine + "\r\n</body></html>");
  EXPECT_EQ(readBytes(pageFile("000002")), page({kAcceptedNote}));
  std::vector<std::string> targets;
  for (const std::string& head : server.requests()) targets.push_back(requestTarget(head));
  EXPECT_EQ(targets, (std::vector<std::string>{"/stock/main.asp?StockCode=600000&Flag=7",
                                               "/stock/main.asp?StockCode=300001&Flag=16",
                                               "/stock/main.asp?StockCode=123456&Flag=7",
                                               "/stock/main.asp?StockCode=000002&Flag=7"}));
}

// The folder's name holds a character whose second GBK byte is 0x5C, the byte of "\\", which
// must not cut the path; on Windows it is found whatever the ANSI code page of the machine is.
// The history database lands in it too.
TEST_F(BatchRun, FindsTheListAndThePagesInAFolderNamedInChinese) {
  const std::string chineseName = "誠信股票";
  ASSERT_EQ(chineseName.substr(0, 2), "\xD5\x5C");
  const std::string chineseFolder = folder_.file(pathFromGbk(chineseName));
  ASSERT_TRUE(std::filesystem::create_directory(nativePath(chineseFolder)));
  const std::string codeList = chineseFolder + "/" + pathFromGbk("代码.txt");
  const std::string prefix = chineseFolder + "/stk";
  const std::string shownPrefix = displayPath(prefix);
  writeBytes(codeList, "600000\r\n000002\r\n");
  writeBytes(prefix + "000002.txt", page({kAcceptedNote}));
  LoopbackServer server([](const std::string& head) {
    if (requestedCode(head) != "600000") return notFoundReply();
    return pageReply("<br>" + kAcceptedNote + "<br>" + kSeparatorLine + "<br>");
  });

  const std::string database = chineseFolder + "/" + pathFromGbk("历史.db");
  const ProgramRun done = runProgram(folder_.path(), {{"EPSHARVEST_CODES", codeList},
                                                      {"EPSHARVEST_PAGES", prefix},
                                                      {"EPSHARVEST_HOST", server.host()},
                                                      {"EPSHARVEST_DB", database},
                                                      {"no_proxy", "127.0.0.1"}});

  const std::string accepted600000 = "600000" + kAcceptedFields;
  const std::string accepted000002 = "000002" + kAcceptedFields;
  const std::string want = "http://" + server.host() + "/stock/main.asp?StockCode=600000&Flag=7" +
                           "抓取成功!\n" + shownPrefix + "600000.txt\n" + accepted600000 + "\n" +
                           "error http status 404\n" + shownPrefix + "000002.txt\n" + accepted000002 +
                           "\n" + kPauseLine + accepted600000 + accepted000002 + "\n";
  EXPECT_EQ(done.output, programLineEnds(want)) << "got:\n"
                                                << gbkToUtf8(done.output) << "\nwant:\n"
                                                << gbkToUtf8(want);
  EXPECT_EQ(readBytes(prefix + "600000.txt"),
            "\r\n" + kAcceptedNote + "\r\n" + kSeparatorLine + "\r\n");
  EXPECT_TRUE(std::filesystem::exists(nativePath(database)));
  EXPECT_EQ(rowsOf(database, "SELECT code FROM notes ORDER BY note_id"),
            (std::vector<std::string>{"600000", "000002"}));
}

// A note that decodes to a line of its own: the date differs from note to note.
std::string acceptedNoteOn(int day) {
  std::string note = kAcceptedNote;
  const std::string date = "2017-09-30";
  note.replace(note.find(date), date.size(),
               "2017-09-" + std::string(day < 10 ? "0" : "") + std::to_string(day));
  return note;
}

// A page as the server sends it: lines broken by <br>, each note closed by a separator line.
std::string servedPage(const std::vector<std::string>& notes) {
  std::string body = "<html><body><br>";
  for (const std::string& note : notes) body += note + "&nbsp;<br>" + kSeparatorLine + "<br>";
  return body + "</body></html>";
}

// Answers each code with its replies in turn, the last one to every further request, and 404
// to codes it does not know; forget() starts every code over.
class ChangingPages {
 public:
  void add(const std::string& code, std::vector<ScriptedReply> replies) { pages_[code] = replies; }
  ScriptedReply reply(const std::string& requestHead) {
    const std::string code = requestedCode(requestHead);
    const auto found = pages_.find(code);
    if (found == pages_.end()) return notFoundReply();
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t n = requestsFor_[code]++;
    return found->second[std::min(n, found->second.size() - 1)];
  }
  void forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    requestsFor_.clear();
  }

 private:
  std::map<std::string, std::vector<ScriptedReply>> pages_;  // not changed while serving
  std::mutex mutex_;
  std::map<std::string, size_t> requestsFor_;
};

// Downloads end out of order (the server is slower for some codes), a code is listed twice
// with a changed page the second time, another twice with a failed second download, and
// every kind of failed download is there; the console must show the same bytes with 8 jobs
// as with 1, and the page files must end the same. One try each, so that every failure has
// one request.
TEST_F(BatchRun, EightJobsPrintTheSameBytesAsOne) {
  ChangingPages pages;
  auto slowFor = [](int n) { return (n * 37) % 45; };
  for (int n = 0; n < 22; ++n) {
    const std::string code = std::to_string(600000 + n);
    ScriptedReply reply =
        pageReply(servedPage(n % 3 == 0 ? std::vector{acceptedNoteOn(n + 1), kWebNote, kNoEpsNote}
                                        : std::vector{acceptedNoteOn(n + 1)}));
    reply.delayMillis = slowFor(n);
    pages.add(code, {reply});
  }
  ScriptedReply changed = pageReply(servedPage({kNoEpsNote, acceptedNoteOn(28)}));
  pages.add("600003", {pageReply(servedPage({acceptedNoteOn(4)})), changed});
  ScriptedReply slowFirst = pageReply(servedPage({acceptedNoteOn(6)}));
  slowFirst.delayMillis = 80;
  pages.add("600005", {slowFirst, notFoundReply()});
  pages.add("300001", {pageReply(servedPage({kWebNote, acceptedNoteOn(29)}))});
  pages.add("600021", {pageReply("<html>" + kAcceptedNote + "</html>")});  // no separator
  pages.add("600020", {pageReply("")});
  pages.add("600102", {{"HTTP/1.1 200 OK\r\nContent-Len"}});  // cut inside the header
  pages.add("600103", {{""}});                                // closed without a reply
  pages.add("600104", {{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nshort"}});
  pages.add("600105",
            {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}});
  LoopbackServer server([&](const std::string& head) { return pages.reply(head); });

  writeCodes(
      "600000\n600001\n600002\n600003\n600004\n600003\n300001\n600100\n600101\n600102\n"
      "600103\n600104\n600105\n../600000\nabcdef\n600005\n600006\n600005\n600007\n600008\n"
      "600009\n600010\n600011\n600012\n600013\n600014\n600015\n600016\n600017\n600018\n"
      "600019\n600020\n600021\n");
  const std::string earlier600100 = page({acceptedNoteOn(11)});
  auto pageFiles = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("stk")) files[name] = readBytes(entry.path().string());
    }
    return files;
  };
  auto runWithJobs = [&](const std::string& jobs) {
    for (const auto& [name, bytes] : pageFiles()) std::filesystem::remove(folder_.file(name));
    writePage("600100", earlier600100);  // left by an earlier run; 404 now
    pages.forget();
    const size_t requestsBefore = server.requests().size();
    const ProgramRun done = run(server.host(), jobs, {{"EPSHARVEST_RETRIES", "0"}});
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(errorsBesideSummary(done.errors),
              programLineEnds("代码表第 14 行不像股票代码: ../600000\n"
                              "代码表第 15 行不像股票代码: abcdef\n"));
    const std::vector<std::string> heads = server.requests();
    std::vector<std::string> targets;
    for (size_t i = requestsBefore; i < heads.size(); ++i) {
      targets.push_back(requestTarget(heads[i]));
    }
    std::sort(targets.begin(), targets.end());
    return std::tuple{done.output, targets, pageFiles()};
  };

  const auto [oneJobOutput, oneJobTargets, oneJobFiles] = runWithJobs("1");
  const auto [eightJobsOutput, eightJobsTargets, eightJobsFiles] = runWithJobs("8");

  EXPECT_EQ(eightJobsOutput, oneJobOutput) << "8 jobs:\n"
                                           << gbkToUtf8(eightJobsOutput) << "\n1 job:\n"
                                           << gbkToUtf8(oneJobOutput);
  EXPECT_EQ(eightJobsTargets, oneJobTargets);
  EXPECT_EQ(eightJobsFiles, oneJobFiles);
  EXPECT_LE(server.peakConnections(), 8);
  // The run really met what it is meant to.
  EXPECT_EQ(oneJobTargets.size(), 32u);
  EXPECT_EQ(countOf(oneJobOutput, "抓取成功!"), 24u);
  EXPECT_EQ(countOf(oneJobOutput, programLineEnds("error http status 404\n")), 4u);
  EXPECT_EQ(countOf(oneJobOutput, programLineEnds("error open url\n")), 2u);
  EXPECT_EQ(countOf(oneJobOutput, programLineEnds("error to read file\n")), 1u);
  EXPECT_EQ(countOf(oneJobOutput, programLineEnds("error query info\n")), 1u);
  EXPECT_EQ(countOf(oneJobOutput, programLineEnds("已跳过不能用作文件名的股票代码:../600000\n")), 1u);
  EXPECT_EQ(countOf(oneJobOutput, "600003,2017-09-04,"), 2u);  // in its block and at the end
  EXPECT_EQ(countOf(oneJobOutput, "600003,2017-09-28,"), 2u);
  EXPECT_EQ(countOf(oneJobOutput, "600005,2017-09-06,"), 4u);  // read twice
  EXPECT_EQ(countOf(oneJobOutput, "600100,2017-09-11,"), 2u);
}

// The first 8 requests are answered only when all 8 are waiting, so the run reaches 8
// connections at once; a ninth would find them all still open.
TEST_F(BatchRun, EightJobsNeverHoldMoreThanEightConnections) {
  constexpr int kJobs = 8;
  std::atomic<int> arrived{0};
  LoopbackServer server([&](const std::string& head) {
    if (++arrived <= kJobs) {
      // Against a run that never gets there, give up after a while: the count then fails.
      timespec start{};
      clock_gettime(CLOCK_MONOTONIC, &start);
      timespec now = start;
      while (arrived < kJobs && now.tv_sec - start.tv_sec < 10) {
        const timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
        clock_gettime(CLOCK_MONOTONIC, &now);
      }
    }
    ScriptedReply reply = pageReply(servedPage({acceptedNoteOn(1)}) + requestedCode(head));
    reply.delayMillis = 5;
    return reply;
  });
  std::string codes;
  for (int n = 0; n < 30; ++n) codes += std::to_string(600200 + n) + "\n";
  writeCodes(codes);

  const ProgramRun done = run(server.host(), std::to_string(kJobs));

  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(countOf(done.output, "抓取成功!"), 30u);
  EXPECT_EQ(server.requests().size(), 30u);
  EXPECT_EQ(server.peakConnections(), kJobs);
}

// A server that keeps its connections: one job downloads every page over one connection, the
// default jobs over no more than 4, and the two runs print the same bytes.
TEST_F(BatchRun, OneJobKeepsOneConnectionAndTheDefaultJobsNoMoreThanFour) {
  LoopbackServer server([](const std::string& head) {
    const int day = 1 + std::stoi(requestedCode(head)) % 28;
    return keptOpen(pageReply(servedPage({acceptedNoteOn(day)})));
  });
  std::string codes;
  for (int n = 0; n < 40; ++n) codes += std::to_string(600300 + n) + "\n";
  writeCodes(codes);

  const ProgramRun oneJob = run(server.host(), "1");
  const int oneJobConnections = server.connections();
  const ProgramRun byDefault = run(server.host());

  EXPECT_EQ(oneJobConnections, 1);
  EXPECT_LE(server.connections() - oneJobConnections, 4);
  EXPECT_EQ(countOf(oneJob.output, "抓取成功!"), 40u);
  EXPECT_EQ(byDefault.output, oneJob.output) << "default:\n"
                                             << gbkToUtf8(byDefault.output) << "\n1 job:\n"
                                             << gbkToUtf8(oneJob.output);
  EXPECT_EQ(server.requests().size(), 80u);
}

// With the default settings and the real wait: 600400 is busy at its first request, so the run
// tries it again a second later while the downloads after it go on, and prints what a server
// that answered at once would have made it print.
TEST_F(BatchRun, ADownloadThatMayPassIsTriedAgainASecondLater) {
  const std::string busyCode = "600400";
  std::atomic<bool> busy{true};
  LoopbackServer server([&](const std::string& head) {
    const std::string code = requestedCode(head);
    if (code == busyCode && busy.exchange(false)) {
      return ScriptedReply{"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy"};
    }
    return keptOpen(pageReply(servedPage({acceptedNoteOn(std::stoi(code) - 600399)})));
  });
  const std::vector<std::string> codes = {busyCode, "600401", "600402", "600403"};
  std::string list;
  for (const std::string& code : codes) list += code + "\n";
  writeCodes(list);

  std::string want;
  std::string accepted;
  for (size_t i = 0; i < codes.size(); ++i) {
    std::string fields = kAcceptedFields;
    fields.replace(fields.find("2017-09-30"), 10, "2017-09-0" + std::to_string(i + 1));
    const std::string line = codes[i] + fields;
    want += "http://" + server.host() + "/stock/main.asp?StockCode=" + codes[i] +
            "&Flag=7抓取成功!\n" + pageFile(codes[i]) + "\n" + line + "\n";
    accepted += line;
  }
  expectOutput(want + kPauseLine + accepted + "\n", server.host());

  const std::vector<std::string> heads = server.requests();
  const std::vector<long> arrived = server.requestMillis();
  std::vector<size_t> busyRequests;
  for (size_t i = 0; i < heads.size(); ++i) {
    if (requestedCode(heads[i]) == busyCode) busyRequests.push_back(i);
  }
  ASSERT_EQ(busyRequests.size(), 2u);
  EXPECT_GE(arrived[busyRequests[1]] - arrived[busyRequests[0]], 1000);
  // The other three downloads did not wait for it.
  EXPECT_EQ(busyRequests[1], heads.size() - 1);
  EXPECT_EQ(heads.size(), 5u);
}

}  // namespace
