#include "driver/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// An environment that holds exactly the given variables.
EnvironmentLookup environmentOf(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// Each value is tried as EPSHARVEST_JOBS and as EPSHARVEST_RETRIES.
TEST(ReadSettings, JobsAndRetriesArePlainCountsInTheirRangeAndAnythingElseIsTheDefault) {
  struct Case {
    const char* value;  // nullptr: the variable not set
    int wantJobs;       // 1 to 64, else 4
    int wantRetries;    // 0 to 5, else 2
  };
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
      {" 3", 4, 2},
      {"3 ", 4, 2},
      {"3x", 4, 2},
      {"3.0", 4, 2},
      {"three", 4, 2},
      {"0x3", 4, 2},
      {"1e1", 4, 2},
  };
  const Settings defaults = readSettings(environmentOf({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    for (const std::string variable : {"EPSHARVEST_JOBS", "EPSHARVEST_RETRIES"}) {
      SCOPED_TRACE(variable);
      std::map<std::string, std::string> variables = {{"EPSHARVEST_HOST", "quotes.example"}};
      if (c.value) variables[variable] = c.value;
      const Settings got = readSettings(environmentOf(variables));
      const bool jobs = variable == "EPSHARVEST_JOBS";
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
  const Settings defaults = readSettings(environmentOf({}));
  EXPECT_EQ(defaults.codeListPath, "c:/ab.txt");
  EXPECT_EQ(defaults.pageFilePrefix, "c:/stk");
  EXPECT_EQ(defaults.jobs, 4);
  EXPECT_EQ(defaults.retries, 2);

  const Settings set = readSettings(environmentOf({{"EPSHARVEST_CODES", "/lists/codes.txt"},
                                                   {"EPSHARVEST_PAGES", "/pages/stk"},
                                                   {"EPSHARVEST_HOST", "127.0.0.1:8080"},
                                                   {"EPSHARVEST_JOBS", "8"},
                                                   {"EPSHARVEST_RETRIES", "5"}}));
  EXPECT_EQ(set.codeListPath, "/lists/codes.txt");
  EXPECT_EQ(set.pageFilePrefix, "/pages/stk");
  EXPECT_EQ(set.host, "127.0.0.1:8080");
  EXPECT_EQ(set.jobs, 8);
  EXPECT_EQ(set.retries, 5);

  const Settings empty = readSettings(
      environmentOf({{"EPSHARVEST_CODES", ""}, {"EPSHARVEST_PAGES", ""}, {"EPSHARVEST_HOST", ""}}));
  EXPECT_EQ(empty.codeListPath, defaults.codeListPath);
  EXPECT_EQ(empty.pageFilePrefix, defaults.pageFilePrefix);
  EXPECT_EQ(empty.host, defaults.host);
}

TEST(ReadSettings, ExportFilesAreOffUnlessNamed) {
  const Settings defaults = readSettings(environmentOf({}));
  EXPECT_EQ(defaults.recordsFilePath, "");
  EXPECT_EQ(defaults.consensusFilePath, "");
  EXPECT_EQ(defaults.workbookPath, "");
  EXPECT_EQ(defaults.exportEncoding, CsvEncoding::kUtf8WithMark);

  const Settings set = readSettings(environmentOf({{"EPSHARVEST_CSV", "out/eps.csv"},
                                                   {"EPSHARVEST_CONSENSUS", "out/consensus.csv"},
                                                   {"EPSHARVEST_XLSX", "out/盈利预测.xlsx"}}));
  EXPECT_EQ(set.recordsFilePath, "out/eps.csv");
  EXPECT_EQ(set.consensusFilePath, "out/consensus.csv");
  EXPECT_EQ(set.workbookPath, "out/盈利预测.xlsx");
}

TEST(ReadSettings, OnlyGbkChangesTheExportEncoding) {
  struct Case {
    const char* value;  // nullptr: EPSHARVEST_CSV_ENCODING not set
    CsvEncoding want;
  };
  const Case cases[] = {
      {"gbk", CsvEncoding::kGbk},
      {nullptr, CsvEncoding::kUtf8WithMark},
      {"", CsvEncoding::kUtf8WithMark},
      {"utf-8", CsvEncoding::kUtf8WithMark},
      {"GBK", CsvEncoding::kUtf8WithMark},
      {"gbk ", CsvEncoding::kUtf8WithMark},
      {"cp936", CsvEncoding::kUtf8WithMark},
      {"gb", CsvEncoding::kUtf8WithMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    std::map<std::string, std::string> variables;
    if (c.value) variables["EPSHARVEST_CSV_ENCODING"] = c.value;
    EXPECT_EQ(readSettings(environmentOf(variables)).exportEncoding, c.want);
  }
}

// The user's own proxy is looked up only when libcurl has no proxy variable to go by.
TEST(ReadSettings, TheUsersProxySettingCountsOnlyWithoutAProxyVariable) {
  const ProxySetting users{"proxy:8080", "<local>"};
  int lookups = 0;
  const ProxyLookup lookup = [&]() -> std::optional<ProxySetting> {
    ++lookups;
    return users;
  };
  const Settings without = readSettings(environmentOf({{"no_proxy", "127.0.0.1"}}), lookup);
  ASSERT_TRUE(without.systemProxy);
  EXPECT_EQ(without.systemProxy->server, users.server);
  EXPECT_EQ(without.systemProxy->bypass, users.bypass);
  EXPECT_EQ(lookups, 1);

  const Settings with = readSettings(environmentOf({{"http_proxy", "http://p:80"}}), lookup);
  EXPECT_FALSE(with.systemProxy);
  EXPECT_EQ(lookups, 1);

  const Settings none =
      readSettings(environmentOf({}), [] { return std::optional<ProxySetting>(); });
  EXPECT_FALSE(none.systemProxy);
}

}  // namespace
