// The built program run end to end with its files in folders named in characters GBK lacks, as
// a user's profile folder may be named: the code list, the page files and the CSV files are
// found and written there, and the console shows each path in GBK with "?" for what GBK lacks.
// And the bytes of GBK's user-defined areas give the same CSV file on both platforms.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/database_rows.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "support/saved_bytes.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

ProgramRun runAgainst(const LoopbackServer& server, const std::string& workingFolder,
                      std::map<std::string, std::string> environment) {
  environment["EPSHARVEST_HOST"] = server.host();
  environment["no_proxy"] = "127.0.0.1";
  return runProgram(workingFolder, environment);
}

void expectOutput(const ProgramRun& done, const std::string& want, int wantStatus = 0) {
  EXPECT_EQ(done.exitStatus, wantStatus);
  EXPECT_EQ(errorsBesideSummary(done.errors), "");
  EXPECT_EQ(done.output, programLineEnds(want)) << "got:\n"
                                                << gbkToUtf8(done.output) << "\nwant:\n"
                                                << gbkToUtf8(want);
}

TEST(PathsRun, FilesInAFolderNamedInCharactersGbkLacks) {
  struct Case {
    std::string name;
    std::u8string folder;
    std::string shown;  // as the console shows the folder's name
  };
  const Case cases[] = {
      {"a latin letter", u8"Bj\u00F6rn", "Bj?rn"},
      {"a korean name", u8"\uAE40\uBBFC\uC900", "\?\?\?"},
      {"an emoji and chinese", u8"\U0001F600 \u80A1\u7968", "? 股票"},
  };
  LoopbackServer server([](const std::string& head) {
    if (requestedCode(head) != "600000") return notFoundReply();
    return pageReply(kServedPage);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder base;
    const std::string folder = base.file(utf8(c.folder));
    ASSERT_TRUE(std::filesystem::create_directory(nativePath(folder)));
    const std::string shown = displayPath(base.path()) + "/" + c.shown;
    writeBytes(folder + "/ab.txt", "600000\r\n000002\r\n");
    // 000002 has no page: the server answers 404 and none is stored.
    const ProgramRun done = runAgainst(server, base.path(),
                                       {{"EPSHARVEST_CODES", folder + "/ab.txt"},
                                        {"EPSHARVEST_PAGES", folder + "/stk"},
                                        {"EPSHARVEST_CSV", folder + "/eps.csv"},
                                        {"EPSHARVEST_CONSENSUS", folder + "/missing/consensus.csv"},
                                        {"EPSHARVEST_DB", folder + "/history.db"},
                                        {"EPSHARVEST_JOBS", "1"}});

    const std::string accepted = "600000" + kAcceptedFields;
    expectOutput(done,
                 "http://" + server.host() + "/stock/main.asp?StockCode=600000&Flag=7" +
                     "抓取成功!\n" + shown + "/stk600000.txt\n" + accepted + "\n" +
                     "error http status 404\n" + "未能打开拟读入的文本文件: " + shown +
                     "/stk000002.txt\n" + "已跳过未能下载的文件:" + shown +
                     "/stk000002.txt\n" + "未能写入文件: " + shown + "/missing/consensus.csv\n" +
                     kPauseLine + accepted + "\n",
                 1);
    EXPECT_EQ(rowsOf(folder + "/history.db", "SELECT code FROM notes"),
              (std::vector<std::string>{"600000"}));
    EXPECT_EQ(readBytes(folder + "/stk600000.txt"), kStoredPage);
    EXPECT_EQ(
        readBytes(folder + "/eps.csv"),
        utf8(u8"\uFEFFcode,date,author,comment,year,eps1,eps2,eps3\r\n"
             u8"600000,2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9\r\n"));
  }
}

// Bytes of the user-defined areas and of the gaps of the symbol rows, in the house's name and
// in the comment, are the private-use characters Windows gives them in the UTF-8 file, on Linux
// as on Windows; the GBK file keeps the bytes.
TEST(PathsRun, UserDefinedCharactersGiveTheSameCsvOnBothPlatforms) {
  const std::string note =
      "1.业内点评】【2017-09-30】【出处】\xAA\xBA\xFE\xCE证券丙丁科技(600000)2017年点评:"
      "\xA1\x40\xA7\xA0\xA2\xAB\xFE\xA0业绩超预期，预计2017-2019年EPS分别为0.5元、0.7元和0.9元";
  LoopbackServer server([&note](const std::string& head) {
    if (requestedCode(head) != "600000") return notFoundReply();
    return pageReply("<br>" + note + "<br>" + kSeparatorLine + "<br>");
  });
  TemporaryFolder folder;
  writeBytes(folder.file("ab.txt"), "600000\r\n");
  const std::string fields =
      "2017-09-30,\xAA\xBA\xFE\xCE证券,点评:\xA1\x40\xA7\xA0\xA2\xAB\xFE\xA0业绩超预期，预计20,"
      "2017,0.5,0.7,0.9";
  for (const std::string encoding : {"", "gbk"}) {
    SCOPED_TRACE(encoding);
    const ProgramRun done = runAgainst(server, folder.path(),
                                       {{"EPSHARVEST_CODES", folder.file("ab.txt")},
                                        {"EPSHARVEST_PAGES", folder.file("stk")},
                                        {"EPSHARVEST_CSV", folder.file("eps.csv")},
                                        {"EPSHARVEST_CSV_ENCODING", encoding}});
    const std::string accepted = "600000," + fields + "\n";
    expectOutput(done, "http://" + server.host() + "/stock/main.asp?StockCode=600000&Flag=7" +
                           "抓取成功!\n" + folder.file("stk") + "600000.txt\n" + accepted + "\n" +
                           kPauseLine + accepted + "\n");
    const std::string header = "code,date,author,comment,year,eps1,eps2,eps3\r\n";
    EXPECT_EQ(readBytes(folder.file("eps.csv")),
              encoding == "gbk"
                  ? header + "600000," + fields + "\r\n"
                  : "\xEF\xBB\xBF" + header +
                        "600000,2017-09-30,\xEE\x80\x99\xEE\x92\x95\xE8\xAF\x81\xE5\x88\xB8,"
                        "\xE7\x82\xB9\xE8\xAF\x84:\xEE\x93\x86\xEE\x9D\xA5\xEE\x9D\xA6\xEE\xA1\xA4"
                        "\xE4\xB8\x9A\xE7\xBB\xA9\xE8\xB6\x85\xE9\xA2\x84\xE6\x9C\x9F\xEF\xBC\x8C"
                        "\xE9\xA2\x84\xE8\xAE\xA1"
                        "20,2017,0.5,0.7,0.9\r\n");
  }
}

}  // namespace
