/*
 * Checks how readSettings turns variables, a settings file and the user's proxy into one Settings
 * value, and which notices it gives on the way. The environment and the files are maps in memory,
 * wrapped as the lookups that readSettings takes. Tests of variables alone go through
 * fromEnvironment, which has no file and accepts no notice; tests with a file go through readWith,
 * which sets a program folder and returns both lists of notices. Most tests are tables of a raw
 * value and the setting wanted from it, where a value that cannot be used gives the default.
 */
#include "driver/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/saved_bytes.h"
#include "text/gbk_conversion.h"
#include "text/path_text.h"

namespace {

using Variables = std::map<std::string, std::string>;
using Files = std::map<std::string, std::string>;  // bytes by path

// An environment that holds exactly the given variables.
EnvironmentLookup environmentOf(const Variables& variables) {
  // The map is captured by value because the returned pointer points into it: the pointer stays
  // good as long as the lookup that holds this copy, whatever happens to the caller's map.
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    // An unset variable gives nullptr and an empty one a pointer to "", so the tests can tell the
    // two apart as getenv does.
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

FileReader filesOf(const Files& files) {
  // Paths are matched as exact strings, with no normalizing, so a test has to spell a key just as
  // readSettings will ask for it, for example the program's folder followed directly by
  // epsharvest.ini.
  return [files](const std::string& path, std::string* bytes) {
    const auto found = files.find(path);
    // A path that is not in the map reads as a file that cannot be opened, and the caller's bytes
    // stay untouched.
    if (found == files.end()) return false;
    *bytes = found->second;
    return true;
  };
}

// Reports that the user has no proxy, so that results do not depend on the machine the tests run
// on. It is the default lookup of fromEnvironment and the one readWith passes.
std::optional<ProxySetting> noUserProxy() { return std::nullopt; }

// The settings of the environment alone, as a program without a settings file reads them.
Settings fromEnvironment(const Variables& variables, const ProxyLookup& proxyLookup = noUserProxy) {
  // Any notice fails the calling test, so every value tried through this helper must fall back to
  // its default silently. The checks do not stop the test, and the settings are returned either
  // way.
  std::vector<std::string> notices;
  const Settings settings =
      readSettings({environmentOf(variables), "", filesOf({}), proxyLookup}, &notices);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(settings.settingsFile, "");
  return settings;
}

// Each value is tried as EPSHARVEST_JOBS and as EPSHARVEST_RETRIES.
TEST(ReadSettings, JobsAndRetriesArePlainCountsInTheirRangeAndAnythingElseIsTheDefault) {
  // One value has two wanted results because the ranges differ: "0" is a valid number of retries
  // but gives the default 4 as jobs, and "8" is a valid number of jobs but gives the default 2 as
  // retries.
  struct Case {
    const char* value;  // nullptr: the variable not set
    int wantJobs;       // 1 to 64, else 4
    int wantRetries;    // 0 to 5, else 2
  };
  // A number outside the range gives the default and is not moved to the nearest limit: 65 jobs
  // become 4, not 64. Leading zeros do not make a number octal, so "08" is 8. "6" is out of range
  // for the retries alone. The twenty nines do not fit in 64 bits and must not wrap round to a
  // count in range.
  const Case cases[] = {
      // unset, or empty, which counts as unset
      {nullptr, 4, 2},
      {"", 4, 2},
      // counts in range
      {"0", 4, 0},
      {"00", 4, 0},
      {"1", 1, 1},
      {"2", 2, 2},
      {"5", 5, 5},
      {"05", 5, 5},
      {"8", 8, 2},
      {"64", 64, 2},
      {"08", 8, 2},
      // out of range
      {"6", 6, 2},
      {"65", 4, 2},
      {"100", 4, 2},
      {"99999999999999999999", 4, 2},
      {"-1", 4, 2},
      {"-8", 4, 2},
      // not a plain decimal count
      {"+3", 4, 2},
      // spaces and tabs around a value do not count
      {" 3", 3, 3},
      {"3 \t", 3, 3},
      {"3 3", 4, 2},
      {"3x", 4, 2},
      {"3.0", 4, 2},
      {"three", 4, 2},
      {"0x3", 4, 2},
      {"1e1", 4, 2},
  };
  const Settings defaults = fromEnvironment({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    // The same text is tried under one name at a time, with the other variable left unset, so that
    // its setting must keep its default.
    for (const std::string variable : {"EPSHARVEST_JOBS", "EPSHARVEST_RETRIES"}) {
      SCOPED_TRACE(variable);
      std::map<std::string, std::string> variables = {{"EPSHARVEST_HOST", "quotes.example"}};
      // A null value leaves the variable out of the map, while "" puts it there empty; both are
      // expected to give the default.
      if (c.value) variables[variable] = c.value;
      const Settings got = fromEnvironment(variables);
      const bool jobs = variable == "EPSHARVEST_JOBS";
      // The variable under test takes its wanted value from the row and the other one stays at 4
      // jobs or 2 retries. With "5" as EPSHARVEST_RETRIES, for example, the result is 4 jobs and 5
      // retries.
      EXPECT_EQ(got.jobs, jobs ? c.wantJobs : 4);
      EXPECT_EQ(got.retries, jobs ? 2 : c.wantRetries);
      // A bad value has no effect beyond its own setting.
      EXPECT_EQ(got.host, "quotes.example");
      EXPECT_EQ(got.codeListPath, defaults.codeListPath);
      EXPECT_EQ(got.pageFilePrefix, defaults.pageFilePrefix);
    }
  }
}

TEST(ReadSettings, EachPathAndTheHostComeFromTheirVariableWhenItIsNotEmpty) {
  const Settings defaults = fromEnvironment({});
  EXPECT_EQ(defaults.codeListPath, "c:/ab.txt");
  EXPECT_EQ(defaults.pageFilePrefix, "c:/stk");
  EXPECT_EQ(defaults.jobs, 4);
  EXPECT_EQ(defaults.retries, 2);

  const Settings set = fromEnvironment({{"EPSHARVEST_CODES", "/lists/codes.txt"},
                                        {"EPSHARVEST_PAGES", "/pages/stk"},
                                        {"EPSHARVEST_HOST", "127.0.0.1:8080"},
                                        {"EPSHARVEST_JOBS", "8"},
                                        {"EPSHARVEST_RETRIES", "5"}});
  EXPECT_EQ(set.codeListPath, "/lists/codes.txt");
  EXPECT_EQ(set.pageFilePrefix, "/pages/stk");
  EXPECT_EQ(set.host, "127.0.0.1:8080");
  EXPECT_EQ(set.jobs, 8);
  EXPECT_EQ(set.retries, 5);

  // An empty variable is compared with the run that had none at all, so a changed default needs no
  // change here, only in the literal checks above.
  const Settings empty = fromEnvironment(
      {{"EPSHARVEST_CODES", ""}, {"EPSHARVEST_PAGES", ""}, {"EPSHARVEST_HOST", ""}});
  EXPECT_EQ(empty.codeListPath, defaults.codeListPath);
  EXPECT_EQ(empty.pageFilePrefix, defaults.pageFilePrefix);
  EXPECT_EQ(empty.host, defaults.host);
}

TEST(ReadSettings, ExportFilesAreOffUnlessNamed) {
  // An empty path is what switches an export off. The encoding has a value even then, since it is
  // read apart from the paths.
  const Settings defaults = fromEnvironment({});
  EXPECT_EQ(defaults.recordsFilePath, "");
  EXPECT_EQ(defaults.consensusFilePath, "");
  EXPECT_EQ(defaults.workbookPath, "");
  EXPECT_EQ(defaults.exportEncoding, CsvEncoding::kUtf8WithMark);

  // Relative paths given by variables come back unchanged; the program's folder is put before
  // those of a settings file, not before these.
  const Settings set = fromEnvironment({{"EPSHARVEST_CSV", "out/eps.csv"},
                                        {"EPSHARVEST_CONSENSUS", "out/consensus.csv"},
                                        {"EPSHARVEST_XLSX", "out/盈利预测.xlsx"}});
  EXPECT_EQ(set.recordsFilePath, "out/eps.csv");
  EXPECT_EQ(set.consensusFilePath, "out/consensus.csv");
  EXPECT_EQ(set.workbookPath, "out/盈利预测.xlsx");
}

TEST(ReadSettings, TheWorkbooksChartsAreACountUpTo200) {
  EXPECT_EQ(fromEnvironment({}).workbookCharts, 30);
  struct Case {
    const char* value;
    int want;  // 0 to 200, else 30
  };
  // Zero is a count of its own here and does not bring back the default. The upper limit is
  // inclusive: 200 is kept, while 201 gives 30 rather than 200.
  const Case cases[] = {{"0", 0},      {"1", 1},         {"030", 30}, {"200", 200},
                        {" 12\t", 12}, {"", 30},         {"201", 30}, {"-1", 30},
                        {"+5", 30},    {"5 charts", 30}, {"2.5", 30}, {"99999999999999999999", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    EXPECT_EQ(fromEnvironment({{"EPSHARVEST_XLSX_CHARTS", c.value}}).workbookCharts, c.want);
  }
}

TEST(ReadSettings, OnlyGbkChangesTheExportEncoding) {
  struct Case {
    const char* value;  // nullptr: EPSHARVEST_CSV_ENCODING not set
    CsvEncoding want;
  };
  // The word is compared with its case, so "GBK" leaves the encoding at UTF-8, but blanks around
  // it are cut first, so " gbk\t" counts. An unknown name such as "cp936" is passed over without a
  // notice.
  const Case cases[] = {
      {"gbk", CsvEncoding::kGbk},
      {nullptr, CsvEncoding::kUtf8WithMark},
      {"", CsvEncoding::kUtf8WithMark},
      {"utf-8", CsvEncoding::kUtf8WithMark},
      {"GBK", CsvEncoding::kUtf8WithMark},
      {" gbk\t", CsvEncoding::kGbk},
      {"cp936", CsvEncoding::kUtf8WithMark},
      {"gb", CsvEncoding::kUtf8WithMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    std::map<std::string, std::string> variables;
    if (c.value) variables["EPSHARVEST_CSV_ENCODING"] = c.value;
    EXPECT_EQ(fromEnvironment(variables).exportEncoding, c.want);
  }
}

TEST(ReadSettings, TheHistoryDatabaseIsOffUnlessNamedAndItsWindowIsADayCount) {
  const Settings defaults = fromEnvironment({});
  EXPECT_EQ(defaults.historyPath, "");
  EXPECT_EQ(defaults.windowDays, 180);
  EXPECT_EQ(fromEnvironment({{"EPSHARVEST_DB", "out/history.db"}}).historyPath,
            "out/history.db");
  struct Case {
    const char* value;
    int want;  // 1 to 3650, else 180
  };
  // Both limits are inclusive, and unlike the number of charts a window of 0 is out of range.
  // "3651" gives 180, not 3650, and "0090" is read as 90.
  const Case cases[] = {{"1", 1},
                        {"90", 90},
                        {"0090", 90},
                        {"3650", 3650},
                        {"", 180},
                        {"0", 180},
                        {"3651", 180},
                        {"-30", 180},
                        {"+30", 180},
                        {" 30 ", 30},
                        {"30d", 180},
                        {"1e2", 180},
                        {"99999999999999999999", 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    EXPECT_EQ(fromEnvironment({{"EPSHARVEST_WINDOW_DAYS", c.value}}).windowDays,
              c.want);
  }
}

TEST(ReadSettings, OnlyNoOffFalseAndZeroInAnyCaseSwitchTheKeyWaitsOff) {
  struct Case {
    const char* value;  // nullptr: EPSHARVEST_PAUSE not set
    KeyWait want;
  };
  // The value is compared as a whole word, not as a number or by its beginning: "0" switches the
  // waits off but "00" does not, and neither do "n" and "nope". Blanks are cut at the ends alone,
  // so "n o" stays unknown. Whatever is unknown keeps the waits.
  const Case cases[] = {
      {"no", KeyWait::kSkip},   {"NO", KeyWait::kSkip},    {"Off", KeyWait::kSkip},
      {"off", KeyWait::kSkip},  {"false", KeyWait::kSkip}, {"FALSE", KeyWait::kSkip},
      {"0", KeyWait::kSkip},    {nullptr, KeyWait::kWait}, {"", KeyWait::kWait},
      {"yes", KeyWait::kWait},  {"1", KeyWait::kWait},     {"00", KeyWait::kWait},
      {" no\t", KeyWait::kSkip}, {"n o", KeyWait::kWait},  {"n", KeyWait::kWait},
      {"nope", KeyWait::kWait}, {"否", KeyWait::kWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    std::map<std::string, std::string> variables;
    if (c.value) variables["EPSHARVEST_PAUSE"] = c.value;
    EXPECT_EQ(fromEnvironment(variables).keyWait, c.want);
  }
}

// The user's own proxy is looked up only when libcurl has no proxy variable to go by.
TEST(ReadSettings, TheUsersProxySettingCountsOnlyWithoutAProxyVariable) {
  const ProxySetting users{"proxy:8080", "<local>"};
  int lookups = 0;
  // The lookup counts its calls, so that the test sees whether it was asked at all and not just
  // whether its answer was used.
  const ProxyLookup lookup = [&]() -> std::optional<ProxySetting> {
    ++lookups;
    return users;
  };
  // no_proxy names exceptions and not a proxy, so it does not keep the user's setting from being
  // looked up.
  const Settings without = fromEnvironment({{"no_proxy", "127.0.0.1"}}, lookup);
  // This check has to stop the test on failure, because the next lines dereference the optional.
  ASSERT_TRUE(without.systemProxy);
  EXPECT_EQ(without.systemProxy->server, users.server);
  EXPECT_EQ(without.systemProxy->bypass, users.bypass);
  EXPECT_EQ(lookups, 1);

  const Settings with = fromEnvironment({{"http_proxy", "http://p:80"}}, lookup);
  EXPECT_FALSE(with.systemProxy);
  // The count is still the 1 of the first call: with http_proxy set the lookup is not made.
  EXPECT_EQ(lookups, 1);

  const Settings none = fromEnvironment({});
  EXPECT_FALSE(none.systemProxy);
}

// The text without the blanks at its ends that settings lose: spaces, tabs, U+3000 in UTF-8.
std::string_view trimWide(std::string_view text) {
  const std::string_view ideographicSpace = "\xE3\x80\x80";
  // Blanks can be mixed in any order, so the passes go on until one removes nothing. For U+3000, a
  // space and "x", the first pass cuts the wide space, the second the space it uncovered, and the
  // third ends the loop.
  bool trimmed = true;
  while (trimmed) {
    trimmed = false;
    // The wide space is compared as its three bytes together, so a character that shares some of
    // these bytes is not cut in half.
    for (const std::string_view blank : {std::string_view(" "), std::string_view("\t"), ideographicSpace}) {
      if (text.starts_with(blank)) text.remove_prefix(blank.size()), trimmed = true;
      if (text.ends_with(blank)) text.remove_suffix(blank.size()), trimmed = true;
    }
  }
  // The result is a view into the caller's text, which must outlive it; for a text of blanks alone
  // it is empty.
  return text;
}

// The program's folder as the lookup gives it, with its separator; "/" is one on Windows too.
const std::string kProgramFolder = "/opt/epsharvest/";
// The parts are joined without a separator, which is why the folder has to end with one. The
// folder must also stay defined above this line, as constants of one file are initialized in
// order.
const std::string kBesideFile = kProgramFolder + "epsharvest.ini";

// The two lists are kept apart because they carry different things: notices has the lines that
// were ignored and a named file that could not be opened, errorNotices has a refused host.
struct Read {
  Settings settings;
  std::vector<std::string> notices;
  std::vector<std::string> errorNotices;
};

// The program's folder is set in every call, so the file beside the program is found whenever the
// map holds kBesideFile and EPSHARVEST_SETTINGS does not name another.
Read readWith(const Variables& variables, const Files& files) {
  Read read;
  read.settings =
      readSettings({environmentOf(variables), kProgramFolder, filesOf(files), noUserProxy},
                   &read.notices, &read.errorNotices);
  return read;
}

TEST(ReadSettings, TheFileBesideTheProgramSetsWhatTheEnvironmentLeavesUnset) {
  // The paths in this file are absolute, so the values must come through exactly as written,
  // without the file's folder before them.
  const Read read = readWith({}, {{kBesideFile,
                                   "EPSHARVEST_CODES=/lists/ab.txt\n"
                                   "EPSHARVEST_PAGES=/pages/stk\n"
                                   "EPSHARVEST_HOST=quotes.example.com\n"
                                   "EPSHARVEST_JOBS=8\n"
                                   "EPSHARVEST_RETRIES=0\n"
                                   "EPSHARVEST_CSV=/out/eps.csv\n"
                                   "EPSHARVEST_CONSENSUS=/out/consensus.csv\n"
                                   "EPSHARVEST_CSV_ENCODING=gbk\n"}});
  // Comparing with an empty vector, rather than asking whether it is empty, makes a failure print
  // the notices that came.
  EXPECT_EQ(read.notices, std::vector<std::string>{});
  EXPECT_EQ(read.settings.settingsFile, kBesideFile);
  EXPECT_EQ(read.settings.codeListPath, "/lists/ab.txt");
  EXPECT_EQ(read.settings.pageFilePrefix, "/pages/stk");
  EXPECT_EQ(read.settings.host, "quotes.example.com");
  EXPECT_EQ(read.settings.jobs, 8);
  EXPECT_EQ(read.settings.retries, 0);
  EXPECT_EQ(read.settings.recordsFilePath, "/out/eps.csv");
  EXPECT_EQ(read.settings.consensusFilePath, "/out/consensus.csv");
  EXPECT_EQ(read.settings.exportEncoding, CsvEncoding::kGbk);

  // Without a file there is neither a notice nor a file name, and the default code list is not
  // moved into the program's folder.
  const Read without = readWith({}, {});
  EXPECT_EQ(without.notices, std::vector<std::string>{});
  EXPECT_EQ(without.settings.settingsFile, "");
  EXPECT_EQ(without.settings.codeListPath, "c:/ab.txt");
}

// Notepad saves UTF-8 without a mark by default, "Unicode" as UTF-16 LE with its mark; a
// Chinese Windows' ANSI is GBK. Each gives the same settings, folders in characters GBK
// lacks whole (but in GBK, which has none of them).
TEST(ReadSettings, TheFileGivesTheSameSettingsWhateverTheEditorSavedItAs) {
  // The name holds a Latin letter and a Korean one that GBK lacks, and a character beyond U+FFFF
  // that takes a surrogate pair in UTF-16. The GBK case needs a path of its own, made of
  // characters that GBK has.
  const std::u8string unicodeCodes = u8"/home/Bj\u00F6rn/\uAE40\U0001F600/ab.txt";
  const std::u8string gbkCodes = u8"/home/\u80A1\u7968/ab.txt";
  // The text also varies its layout: blanks around names, equal signs and values, an empty line,
  // and a last line that ends without a line break. None of this may change a setting.
  auto content = [](const std::u8string& codes, const std::u8string& lineEnd) {
    return u8"# \u8BBE\u7F6E" + lineEnd + u8"EPSHARVEST_HOST = http://quotes.example.com/ " +
           lineEnd + u8"\tEPSHARVEST_CODES=\t" + codes + lineEnd + lineEnd +
           u8"EPSHARVEST_PAGES=\u9875\u9762/stk" + lineEnd + u8"EPSHARVEST_JOBS=8";
  };
  auto utf16File = [&](bool bigEndian) {
    return utf16(utf8ToUtf16(utf8(content(unicodeCodes, u8"\r\n"))), bigEndian);
  };
  struct Case {
    std::string name;
    std::string bytes;
    std::string wantCodes;
  };
  // The wanted path in the GBK case goes through pathFromGbk because the form of a path depends on
  // the platform, so a fixed UTF-8 string would not fit both.
  const Case cases[] = {
      {"utf-8 without a mark", utf8(content(unicodeCodes, u8"\r\n")), utf8(unicodeCodes)},
      {"utf-8 with its mark", "\xEF\xBB\xBF" + utf8(content(unicodeCodes, u8"\n")),
       utf8(unicodeCodes)},
      {"utf-16 le", utf16File(false), utf8(unicodeCodes)},
      {"utf-16 be", utf16File(true), utf8(unicodeCodes)},
      {"gbk", utf8ToGbk(utf8(content(gbkCodes, u8"\r\n"))), pathFromGbk(utf8ToGbk(utf8(gbkCodes)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = readWith({}, {{kBesideFile, c.bytes}});
    EXPECT_EQ(read.notices, std::vector<std::string>{});
    EXPECT_EQ(read.settings.host, "quotes.example.com");
    EXPECT_EQ(read.settings.codeListPath, c.wantCodes);
    // The folder's stored bytes can differ with the encoding of the file, so the path is compared
    // as it is displayed, which is the same in every case.
    EXPECT_EQ(displayPath(read.settings.pageFilePrefix), "/opt/epsharvest/页面/stk");
    EXPECT_EQ(read.settings.jobs, 8);
  }
}

TEST(ReadSettings, AVariableSetAndNotEmptyWinsOverTheFile) {
  const Files files = {{kBesideFile,
                        "EPSHARVEST_HOST=file.example\nEPSHARVEST_JOBS=8\nEPSHARVEST_RETRIES=5\n"
                        "EPSHARVEST_CODES=/file/ab.txt\n"}};
  // Variables and file are weighed setting by setting: the host and the code list come from the
  // variables while the jobs and retries of the same run come from the file.
  const Read read = readWith({{"EPSHARVEST_HOST", "variable.example"},
                              {"EPSHARVEST_JOBS", ""},
                              {"EPSHARVEST_RETRIES", " \t "},
                              {"EPSHARVEST_CODES", " /variable/ab.txt "}},
                             files);
  EXPECT_EQ(read.settings.host, "variable.example");
  EXPECT_EQ(read.settings.jobs, 8);     // empty counts as unset
  EXPECT_EQ(read.settings.retries, 5);  // and so do blanks alone
  EXPECT_EQ(read.settings.codeListPath, "/variable/ab.txt");
}

// An unpacked folder works wherever it is and however the program is started.
TEST(ReadSettings, ARelativePathInTheFileIsTakenFromTheFilesFolder) {
  // The escaped bytes are not valid UTF-8, so the file is taken as GBK, and the folder is expected
  // to show as 页面 further down.
  const std::string text =
      "EPSHARVEST_CODES=ab.txt\nEPSHARVEST_PAGES=\xD2\xB3\xC3\xE6/stk\n"
      "EPSHARVEST_CSV=./out/eps.csv\nEPSHARVEST_CONSENSUS=/out/consensus.csv\n";
  const Read beside = readWith({{"EPSHARVEST_CSV", "mine.csv"}}, {{kBesideFile, text}});
  EXPECT_EQ(beside.settings.codeListPath, "/opt/epsharvest/ab.txt");
  EXPECT_EQ(displayPath(beside.settings.pageFilePrefix), "/opt/epsharvest/页面/stk");
  EXPECT_EQ(beside.settings.consensusFilePath, "/out/consensus.csv");
  EXPECT_EQ(beside.settings.recordsFilePath, "mine.csv");  // a variable's stays as it is

  // EPSHARVEST_SETTINGS names the file instead; a relative name is the working folder's.
  const Read named = readWith(
      {{"EPSHARVEST_SETTINGS", "/etc/harvest/evening.ini"}},
      {{kBesideFile, "EPSHARVEST_HOST=beside.example\n"}, {"/etc/harvest/evening.ini", text}});
  EXPECT_EQ(named.settings.settingsFile, "/etc/harvest/evening.ini");
  EXPECT_EQ(named.settings.codeListPath, "/etc/harvest/ab.txt");
  // The folder and the value are joined as they are, so the "./" stays inside the path.
  EXPECT_EQ(named.settings.recordsFilePath, "/etc/harvest/./out/eps.csv");
  // The named file takes the place of the one beside the program and is not merged with it: the
  // host given there does not show up.
  EXPECT_EQ(named.settings.host, "");
  // A bare file name has no folder part to put before the paths, so "ab.txt" stays relative to the
  // working folder, as the settings file itself is.
  const Read bare = readWith({{"EPSHARVEST_SETTINGS", "evening.ini"}}, {{"evening.ini", text}});
  EXPECT_EQ(bare.settings.codeListPath, "ab.txt");
}

TEST(ReadSettings, ALineThatCannotBeUsedIsReportedAndTheOthersCount) {
  const Read read = readWith({}, {{kBesideFile,
                                   "; the server\r\n"
                                   "EPSHARVEST_HOTS=quotes.example.com\r\n"
                                   "EPSHARVEST_HOST=quotes.example.com\r\n"
                                   "   # spaces before a comment\r\n"
                                   " \t \r\n"
                                   "EPSHARVEST_JOBS 8\r\n"
                                   "=8\r\n"
                                   "epsharvest_retries=0\r\n"
                                   "EPSHARVEST_DB=history.db\r\n"
                                   "EPSHARVEST_XLSX=eps.xlsx\r\n"
                                   "EPSHARVEST_WINDOW_DAYS=30\r\n"
                                   "EPSHARVEST_PAUSE=no\r\n"
                                   "EPSHARVEST_SETTINGS=other.ini\r\n"
                                   "EPSHARVEST_CODES=a=b.txt"}});
  const std::string file = "/opt/epsharvest/epsharvest.ini";
  EXPECT_EQ(read.notices, (std::vector<std::string>{
                              "已忽略设置文件第 2 行 (无法识别的设置名): " + file,
                              "已忽略设置文件第 6 行 (缺少等号): " + file,
                              "已忽略设置文件第 7 行 (无法识别的设置名): " + file,
                              "已忽略设置文件第 13 行 (无法识别的设置名): " + file,
                          }));
  EXPECT_EQ(read.settings.host, "quotes.example.com");
  EXPECT_EQ(read.settings.jobs, 4);
  // Names in the file are matched in any case: the lower-case line gives 0, where the default
  // would be 2.
  EXPECT_EQ(read.settings.retries, 0);
  // The line is split at its first equal sign, so later ones belong to the value.
  EXPECT_EQ(read.settings.codeListPath, "/opt/epsharvest/a=b.txt");
}

// The path in a notice shows as the console shows every path.
TEST(ReadSettings, ANoticeShowsThePathAsTheConsoleDoes) {
  const std::string folder = utf8(u8"/home/Bj\u00F6rn/");
  std::vector<std::string> notices;
  readSettings(
      {environmentOf({}), folder, filesOf({{folder + "epsharvest.ini", "x\n"}}), noUserProxy},
      &notices);
  EXPECT_EQ(notices, std::vector<std::string>{
                         "已忽略设置文件第 1 行 (缺少等号): /home/Bj?rn/epsharvest.ini"});
}

TEST(ReadSettings, ANamedFileThatCannotBeReadIsReportedAndAMissingOneBesideTheProgramIsNot) {
  // The blanks around the name are cut before the file is opened and before it is shown. A named
  // file that cannot be read does not bring back the one beside the program, so the host given
  // there must stay unused.
  const Read named = readWith({{"EPSHARVEST_SETTINGS", " /etc/missing.ini "}},
                              {{kBesideFile, "EPSHARVEST_HOST=beside.example\n"}});
  EXPECT_EQ(named.notices,
            std::vector<std::string>{"未能打开设置文件 (EPSHARVEST_SETTINGS): /etc/missing.ini"});
  EXPECT_EQ(named.settings.settingsFile, "");
  EXPECT_EQ(named.settings.host, "");

  // An empty EPSHARVEST_SETTINGS counts as unset, so the file beside the program is looked for,
  // and its absence is normal.
  const Read beside = readWith({{"EPSHARVEST_SETTINGS", ""}}, {});
  EXPECT_EQ(beside.notices, std::vector<std::string>{});
  EXPECT_EQ(beside.settings.settingsFile, "");
}

// cmd keeps the space of "set EPSHARVEST_HOST=quotes.example.com "; a host copied from a
// browser comes with its scheme.
// A host is what the page address needs between "http://" and its path; anything else is
// refused at the start with one line, and the run goes on as without a host.
TEST(ReadSettings, AHostWrittenAsAnAddressCountsAsTheHostAndAnythingElseIsRefused) {
  struct Case {
    std::u8string_view value;
    std::string want;   // empty: refused
  };
  const Case cases[] = {
      {u8"quotes.example.com ", "quotes.example.com"},
      {u8"\tquotes.example.com", "quotes.example.com"},
      {u8"http://quotes.example.com", "quotes.example.com"},
      {u8"http://quotes.example.com/", "quotes.example.com"},
      {u8"HTTP://127.0.0.1:8080/", "127.0.0.1:8080"},
      {u8" http://quotes.example.com:81 ", "quotes.example.com:81"},
      {u8"[::1]:8080", "[::1]:8080"},
      {u8"quotes-2.example.com", "quotes-2.example.com"},
      // typed on a Chinese keyboard
      {u8"127.0.0.1\uFF1A8080", "127.0.0.1:8080"},
      {u8"quotes.example.com\u3000", "quotes.example.com"},
      {u8"\u3000\uFF48\uFF54\uFF54\uFF50\uFF1A\uFF0F\uFF0Fquotes\uFF0Eexample\uFF0Ecom", "quotes.example.com"},
      // not a host
      {u8"http://quotes.example.com/stock", ""},
      {u8"http://quotes.example.com//", ""},
      {u8"http://", ""},
      {u8"http:///", ""},
      {u8"https://quotes.example.com", ""},
      {u8"ftp://quotes.example.com", ""},
      {u8"quotes.example.com/", ""},
      {u8"\"quotes.example.com\"", ""},
      {u8"'quotes.example.com'", ""},
      {u8"quotes.example.com\u201D", ""},
      {u8"quotes example.com", ""},
      {u8"quotes.example.com?x=1", ""},
      {u8"\u884C\u60C5.example.com", ""},
  };
  for (const Case& c : cases) {
    const std::string value = utf8(c.value);
    SCOPED_TRACE(value);
    // The notice quotes the refused value with the blanks at its ends cut but its scheme left in
    // place, converted to GBK like the rest of the line. An accepted value must leave the list
    // empty.
    const std::vector<std::string> wantNotices =
        c.want.empty() ? std::vector<std::string>{"服务器地址无效 (EPSHARVEST_HOST): " +
                                                  utf8ToGbk(std::string(trimWide(value))) +
                                                  "，应为 主机名 或 主机名:端口"}
                       : std::vector<std::string>{};
    // The same value is given once as a variable and once in the file, and both ways must end in
    // the same host, flag and notices.
    const Read fromVariable = readWith({{"EPSHARVEST_HOST", value}}, {});
    const Read fromFile = readWith({}, {{kBesideFile, "EPSHARVEST_HOST=" + value}});
    for (const Read& read : {fromVariable, fromFile}) {
      EXPECT_EQ(read.settings.host, c.want);
      // A refused host and a missing one both leave the host empty, so this flag is what tells
      // them apart.
      EXPECT_EQ(read.settings.hostRefused, c.want.empty());
      EXPECT_EQ(read.errorNotices, wantNotices);
      EXPECT_EQ(read.notices, std::vector<std::string>{});
    }
  }
  // Nothing after the equal sign means that no host was given, which is not an error.
  const Read unset = readWith({}, {{kBesideFile, "EPSHARVEST_HOST=\r\n"}});
  EXPECT_EQ(unset.settings.host, "");
  EXPECT_FALSE(unset.settings.hostRefused);
  EXPECT_EQ(unset.errorNotices, std::vector<std::string>{});
}

// A Chinese keyboard left in full-width mode types "＝", "８" and "ｎｏ"; they count as what
// they stand for, in every encoding of the file and in variables, but a path keeps every
// character it is given.
TEST(ReadSettings, FullWidthFormsInTheFileAndInVariablesCountAsAscii) {
  // The full-width forms stand in every role a line has: the mark that opens a comment, the equal
  // sign, a setting's name, a digit and a word as values. Wide spaces stand at the start and the
  // end of lines, where they have to be cut like plain ones.
  const std::u8string file =
      u8"\uFF03 \u8BBE\u7F6E\r\n"
      u8"\u3000EPSHARVEST_JOBS\uFF1D\uFF18\u3000\r\n"
      u8"\uFF25\uFF30\uFF33\uFF28\uFF21\uFF32\uFF36\uFF25\uFF33\uFF34_PAUSE=\uFF2E\uFF4F\r\n"
      u8"EPSHARVEST_CSV_ENCODING = \uFF47\uFF42\uFF4B\r\n"
      u8"EPSHARVEST_CODES\uFF1D/\uFF41\uFF42/\u4EE3\u7801.txt\u3000\r\n"
      u8"\uFF1B EPSHARVEST_RETRIES=5\r\n";
  const std::string utf8File = utf8(file);
  struct Case {
    std::string name;
    std::string bytes;
    std::string wantCodes;
  };
  // The wide equal sign before the path is read as "=" and the wide space after it is cut, but the
  // two full-width letters inside it must remain, since they may be part of a real folder's name.
  const Case cases[] = {
      {"utf-8", utf8File, utf8(u8"/\uFF41\uFF42/\u4EE3\u7801.txt")},
      {"utf-16 le", utf16(utf8ToUtf16(utf8File), false), utf8(u8"/\uFF41\uFF42/\u4EE3\u7801.txt")},
      {"gbk", utf8ToGbk(utf8File), pathFromGbk(utf8ToGbk(utf8(u8"/\uFF41\uFF42/\u4EE3\u7801.txt")))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = readWith({}, {{kBesideFile, c.bytes}});
    EXPECT_EQ(read.notices, std::vector<std::string>{});
    EXPECT_EQ(read.settings.jobs, 8);
    // The full-width semicolon opens a comment just as ";" does, so the 5 behind it must not be
    // used.
    EXPECT_EQ(read.settings.retries, kDefaultRetries);  // a comment
    EXPECT_EQ(read.settings.keyWait, KeyWait::kSkip);
    EXPECT_EQ(read.settings.exportEncoding, CsvEncoding::kGbk);
    EXPECT_EQ(read.settings.codeListPath, c.wantCodes);
  }
  // A variable holds UTF-8 (on Windows it is read so; on Linux a UTF-8 locale's), or GBK
  // bytes on Linux where a terminal of a GBK locale typed them.
  for (const std::string& jobs : {utf8(u8"\uFF11\uFF12\u3000"), utf8ToGbk(utf8(u8"\uFF11\uFF12\u3000"))}) {
    SCOPED_TRACE(jobs);
    // The digits and the wide space give 12 from UTF-8 and from GBK bytes alike; a value that was
    // not understood would give 4. The other variable is UTF-8 in both rounds, so one environment
    // may mix the two encodings.
    EXPECT_EQ(readWith({{"EPSHARVEST_JOBS", jobs}, {"EPSHARVEST_PAUSE", utf8(u8"\uFF4F\uFF46\uFF46")}}, {})
                  .settings.jobs,
              12);
    EXPECT_EQ(readWith({{"EPSHARVEST_PAUSE", utf8(u8"\uFF4F\uFF46\uFF46")}}, {}).settings.keyWait,
              KeyWait::kSkip);
  }
  // Not a full-width form of ASCII: the yen sign that GBK keeps among them.
  EXPECT_EQ(readWith({{"EPSHARVEST_JOBS", utf8ToGbk(utf8(u8"\uFFE5\uFF18"))}}, {}).settings.jobs, 4);
}

}  // namespace
