// The built program as a user unpacks it: a copy of it in a folder named in characters GBK
// lacks, with epsharvest.ini beside it, started from another folder. The settings file is
// found beside the program, its relative paths land in that folder whatever encoding the
// file was saved in, a variable still wins over it, and a line it cannot use is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/sample_notes.h"
#include "support/saved_bytes.h"
#include "text/gbk_conversion.h"
#include "text/path_text.h"
#include "text/text_file.h"

namespace {

const std::string kRecordsHeader =
    "\xEF\xBB\xBF"
    "code,date,author,comment,year,eps1,eps2,eps3\r\n";
const std::string kRecordsRow =
    utf8(u8"600000,2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9\r\n");

// The settings as Notepad writes them, each line ended by CR LF; the server's address as a
// browser shows it, a space after a value, a name the program does not know.
std::u8string settingsText(const std::string& host) {
  std::u8string text = u8"# \u670D\u52A1\u5668\u5730\u5740\r\n";
  text += u8"EPSHARVEST_HOST=http://" + std::u8string(host.begin(), host.end()) + u8"/\r\n";
  text += u8"EPSHARVEST_CODES=ab.txt \r\n";
  text += u8"EPSHARVEST_PAGES=\u9875\u9762/stk\r\n";
  text += u8"EPSHARVEST_CSV=eps.csv\r\n";
  text += u8"EPSHARVEST_TYPO=1\r\n";
  text += u8"EPSHARVEST_JOBS=1\r\n";
  return text;
}

ScriptedReply servePage600000(const std::string& requestHead) {
  if (requestedCode(requestHead) != "600000") return notFoundReply();
  return pageReply(kServedPage);
}

class SettingsFileRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::create_directory(nativePath(unpacked_)));
    ASSERT_TRUE(std::filesystem::create_directory(nativePath(elsewhere_)));
    std::filesystem::copy_file(nativePath(builtProgram()), nativePath(program_));
    writeBytes(unpacked_ + "/ab.txt", "600000\r\n");
  }
  ProgramRun run(std::map<std::string, std::string> environment = {}) const {
    environment["no_proxy"] = "127.0.0.1";
    ProgramStart start;
    start.program = program_;
    return runProgram(elsewhere_, environment, start);
  }
  // The folder as the program finds itself, and so as it shows the files in it.
  std::string shownFolder() const {
    const std::filesystem::path found =
        std::filesystem::canonical(nativePath(program_)).parent_path();
    return displayPath(joinPath(pathOf(found), ""));
  }

  TemporaryFolder folder_;
  const std::string unpacked_ = folder_.file(utf8(u8"Bj\u00F6rn \uAE40\uBBFC\uC900 \U0001F600"));
  const std::string elsewhere_ = folder_.file("elsewhere");
  const std::string program_ = unpacked_ + "/" + pathOf(nativePath(builtProgram()).filename());
};

TEST_F(SettingsFileRun, TheFileBesideTheProgramPutsEveryFileInItsFolder) {
  LoopbackServer server(servePage600000);
  const std::string text = utf8(settingsText(server.host()));
  // On Linux a folder's name is the bytes the file spells it in, on Windows its characters.
  struct Case {
    std::string name;
    std::string bytes;
    std::string pagesFolder;
  };
  const Case cases[] = {
      {"utf-8 without a mark", text, utf8(u8"\u9875\u9762")},
      {"utf-16 le with its mark", utf16(utf8ToUtf16(text), false), utf8(u8"\u9875\u9762")},
      {"gbk", utf8ToGbk(text), pathFromGbk("页面")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pages = unpacked_ + "/" + c.pagesFolder;
    std::filesystem::create_directory(nativePath(pages));
    writeBytes(unpacked_ + "/epsharvest.ini", c.bytes);
    std::filesystem::remove(nativePath(unpacked_ + "/eps.csv"));

    const ProgramRun done = run();

    const std::string accepted = "600000" + kAcceptedFields;
    const std::string want =
        "已忽略设置文件第 6 行 (无法识别的设置名): " + shownFolder() + "epsharvest.ini\n" +
        "http://" + server.host() + "/stock/main.asp?StockCode=600000&Flag=7抓取成功!\n" +
        shownFolder() + "页面/stk600000.txt\n" + accepted + "\n" + kPauseLine + accepted + "\n";
    EXPECT_EQ(done.exitStatus, 0);
    EXPECT_EQ(done.output, programLineEnds(want)) << "got:\n"
                                                  << gbkToUtf8(done.output) << "\nwant:\n"
                                                  << gbkToUtf8(want);
    EXPECT_EQ(readBytes(pages + "/stk600000.txt"), kStoredPage);
    EXPECT_EQ(readBytes(unpacked_ + "/eps.csv"), kRecordsHeader + kRecordsRow);
  }
}

TEST_F(SettingsFileRun, AVariableStillWinsOverTheFile) {
  LoopbackServer server(servePage600000);
  writeBytes(unpacked_ + "/epsharvest.ini", utf8(settingsText(server.host())));
  std::filesystem::create_directory(nativePath(unpacked_ + "/" + utf8(u8"\u9875\u9762")));
  const std::string mine = folder_.file("mine.csv");
  const ProgramRun done = run({{"EPSHARVEST_CSV", mine}});
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(readBytes(mine), kRecordsHeader + kRecordsRow);
  EXPECT_EQ(readBytes(unpacked_ + "/eps.csv"), "<missing>");
}

// A code list that cannot be opened with a settings file in use needs no word on where the
// settings go; without one, the user is told.
TEST_F(SettingsFileRun, TheAdviceOnTheSettingsFileFollowsAMissingListOnlyWithoutOne) {
  const std::string named = elsewhere_ + "/evening.ini";
  writeBytes(named, "EPSHARVEST_CODES=missing.txt\r\n");
  const ProgramRun withFile = run({{"EPSHARVEST_SETTINGS", named}});
  EXPECT_EQ(withFile.output,
            programLineEnds("未能打开拟读入的文本文件: " +
                            displayPath(elsewhere_ + "/missing.txt") + "\n" + kPauseLine));
  const ProgramRun without =
      run({{"EPSHARVEST_CODES", elsewhere_ + "/missing.txt"}, {"EPSHARVEST_SETTINGS", " "}});
  EXPECT_EQ(without.output,
            programLineEnds(
                "未能打开拟读入的文本文件: " + displayPath(elsewhere_ + "/missing.txt") + "\n" +
                "可在程序所在文件夹的 epsharvest.ini 中设置 EPSHARVEST_CODES 等\n" + kPauseLine));
}

}  // namespace
