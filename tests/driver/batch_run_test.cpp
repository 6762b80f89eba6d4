// The built program run end to end, its whole output compared: over stored page files with no
// server set (every download fails with "error open url" and the stored pages are read), and
// against a loopback server that serves the pages.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "text/text_file.h"

namespace {

const std::string kSeparatorLine = "────────────────────";
const std::string kPause = "请按任意键继续. . .\n";
const std::string kNoServer = "error open url\n";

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
  ProgramRun run(const std::string& host = "") const {
    std::map<std::string, std::string> environment = {
        {"EPSHARVEST_CODES", folder_.file("codes.txt")}, {"EPSHARVEST_PAGES", folder_.file("stk")}};
    if (!host.empty()) {
      environment["EPSHARVEST_HOST"] = host;
      // A proxy in the developer's environment must not take the loopback traffic.
      environment["no_proxy"] = "127.0.0.1";
    }
    return runProgram(folder_.path(), environment);
  }
  void expectOutput(const std::string& want, const std::string& host = "") const {
    const ProgramRun done = run(host);
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(done.errors, "");
    EXPECT_EQ(done.output, want) << "got:\n"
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
  expectOutput(block600000 + kNoServer + pageFile("000002") + "\n\n" + kNoServer +
               "未能打开拟读入的文本文件: " +
               pageFile("300001") + "\n" + kPause + "已跳过未能下载的文件:" + pageFile("300001") +
               "\n" + block600000 + kPause + accepted + accepted + "\n");
}

TEST_F(BatchRun, AnEmptyCodeListEndsTheRunSilently) {
  writeCodes("  \r\n\r\n");
  expectOutput("");
}

TEST_F(BatchRun, AMissingCodeListIsReportedOnce) {
  expectOutput("未能打开拟读入的文本文件: " + folder_.file("codes.txt") + "\n" + kPause);
}

TEST_F(BatchRun, WhenEveryNoteIsRejectedTheFinalPrintIsOneEmptyLine) {
  writeCodes("600000\n");
  writePage("600000", page({kWebNote}));
  expectOutput(kNoServer + "非研报类出处跳过!\n" + pageFile("600000") + "\n\n" + kPause + "\n");
}

TEST_F(BatchRun, ACodeThatWouldNameAFileElsewhereIsSkipped) {
  writeCodes("../600000\n600000\n");
  writePage("600000", page({kAcceptedNote}));
  const std::string accepted = "600000" + kAcceptedFields;
  expectOutput("已跳过不能用作文件名的股票代码:../600000\n" + kNoServer + pageFile("600000") + "\n" + accepted +
               "\n" + kPause + accepted + "\n");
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
  const std::string tail = pageFile("000002") + "\n" + accepted + "\n" + kPause + accepted + "\n";
  ASSERT_GE(done.output.size(), tail.size());
  EXPECT_EQ(done.output.substr(done.output.size() - tail.size()), tail);
}

// The server knows 600000 and 300001 (whose page comes with Flag=16) and answers 404 to every
// other address; 000002 has a page stored by an earlier run, which the 404 leaves in place.
TEST_F(BatchRun, DownloadsEachPageFromTheServerBeforeReadingIt) {
  const std::string served600000 = "<html><body><br>" + kAcceptedNote + "&nbsp;<br>" +
                                   kSeparatorLine + "<br>" + kWebNote + "<br>" + kSeparatorLine +
                                   "<br></body></html>";
  const std::string served300001 = "<br>&nbsp;" + kNoEpsNote + "<br>" + kSeparatorLine;
  LoopbackServer server([&](const std::string& head) {
    const std::string target = requestTarget(head);
    if (target == "/stock/main.asp?StockCode=600000&Flag=7") return pageReply(served600000);
    if (target == "/stock/main.asp?StockCode=300001&Flag=16") return pageReply(served300001);
    return ScriptedReply{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"};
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
                   kPause + "已跳过未能下载的文件:" + pageFile("123456") + "\n" +
               "error http status 404\n" + pageFile("000002") + "\n" + accepted000002 + "\n" +
               kPause + accepted600000 + accepted000002 + "\n",
               server.host());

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

}  // namespace
