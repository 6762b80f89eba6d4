#include "driver/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "driver/settings_file.h"
#include "text/full_width.h"
#include "text/path_text.h"
#include "text/saved_text.h"
#include "text/string_helpers.h"

#ifndef EPSHARVEST_DEFAULT_HOST
#define EPSHARVEST_DEFAULT_HOST ""
#endif

namespace {

constexpr const char* kDefaultCodeListPath = "c:/ab.txt";
constexpr const char* kDefaultPageFilePrefix = "c:/stk";
constexpr const char* kDefaultHost = EPSHARVEST_DEFAULT_HOST;
constexpr int kDefaultJobs = 4;
constexpr int kMaxJobs = 64;
constexpr int kMaxWindowDays = 3650;
constexpr std::string_view kGbkEncoding = "gbk";
// EPSHARVEST_PAUSE values that switch the key waits off, in either case of their letters.
constexpr std::array<std::string_view, 4> kNoPauseValues = {"no", "off", "false", "0"};
constexpr std::string_view kHttpScheme = "http://";
// The characters of a host name, an IPv4 or a bracketed IPv6 address and a port.
constexpr std::string_view kHostPunctuation = ".-:[]";

constexpr const char* kSettingsFileVariable = "EPSHARVEST_SETTINGS";
constexpr std::string_view kCannotOpenFileNotice = "未能打开设置文件 (EPSHARVEST_SETTINGS): ";
constexpr std::string_view kLineNoticeStart = "已忽略设置文件第 ";
constexpr std::string_view kUnknownNameNoticeEnd = " 行 (无法识别的设置名): ";
constexpr std::string_view kNoEqualsNoticeEnd = " 行 (缺少等号): ";
constexpr std::string_view kBadHostNoticeStart = "服务器地址无效 (EPSHARVEST_HOST): ";
constexpr std::string_view kBadHostNoticeEnd = "，应为 主机名 或 主机名:端口";

enum class Kind { kText, kPath };

struct SettingName {
  std::string_view name;
  Kind kind;  // a path in the settings file is taken from the file's folder
};

// Every name the settings file may hold.
constexpr SettingName kSettingNames[] = {
    {"EPSHARVEST_CODES", Kind::kPath},
    {"EPSHARVEST_PAGES", Kind::kPath},
    {"EPSHARVEST_HOST", Kind::kText},
    {"EPSHARVEST_JOBS", Kind::kText},
    {"EPSHARVEST_RETRIES", Kind::kText},
    {"EPSHARVEST_CSV", Kind::kPath},
    {"EPSHARVEST_CONSENSUS", Kind::kPath},
    {"EPSHARVEST_CSV_ENCODING", Kind::kText},
    // The workbook, the history database and the unattended evening run.
    {"EPSHARVEST_XLSX", Kind::kPath},
    {"EPSHARVEST_XLSX_CHARTS", Kind::kText},
    {"EPSHARVEST_DB", Kind::kPath},
    {"EPSHARVEST_WINDOW_DAYS", Kind::kText},
    {"EPSHARVEST_PAUSE", Kind::kText},
};

constexpr auto kKnownNames = [] {
  std::array<std::string_view, std::size(kSettingNames)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kSettingNames[i].name;
  return names;
}();

// A variable's value without the spaces, tabs and ideographic spaces at its ends; empty when
// it is not set.
std::string_view variableValue(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value ? trimWideBlanks(value) : std::string_view();
}

bool isPathSetting(std::string_view name) {
  for (const SettingName& setting : kSettingNames) {
    if (setting.name == name) return setting.kind == Kind::kPath;
  }
  return false;
}

// The values of the settings, each from its variable or else from the settings file.
class SettingValues {
 public:
  SettingValues(const EnvironmentLookup& environment, SettingsFileLines file,
                std::string fileFolder)
      : environment_(environment), file_(std::move(file)), fileFolder_(std::move(fileFolder)) {}

  // The value trimmed of spaces, tabs and ideographic spaces; empty when neither sets it.
  std::string operator()(const char* name) const {
    const std::string_view fromVariable = variableValue(environment_, name);
    if (!fromVariable.empty()) return std::string(fromVariable);
    const auto found = file_.values.find(std::string_view(name));
    if (found == file_.values.end()) return "";
    const std::string& fromFile = found->second;
    if (isPathSetting(name) && isRelativePath(fromFile)) return joinPath(fileFolder_, fromFile);
    return fromFile;
  }

  // A value that is not a path, its full-width forms read as ASCII.
  std::string text(const char* name) const { return asciiFromFullWidth((*this)(name)); }

 private:
  const EnvironmentLookup& environment_;
  const SettingsFileLines file_;
  const std::string fileFolder_;
};

std::string valueOr(std::string value, const char* fallback) {
  return value.empty() ? fallback : value;
}

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isAsciiDigit(c) ||
         kHostPunctuation.find(c) != std::string_view::npos;
}

// "host[:port]", also written "http://host[:port]" or "http://host[:port]/", as "host[:port]";
// none for any other text, which would only give "error open url" for every page.
std::optional<std::string> hostFrom(std::string_view value) {
  if (equalsIgnoringAsciiCase(value.substr(0, kHttpScheme.size()), kHttpScheme)) {
    value.remove_prefix(kHttpScheme.size());
    if (value.ends_with('/')) value.remove_suffix(1);
  }
  if (value.empty() || !std::all_of(value.begin(), value.end(), isHostCharacter)) {
    return std::nullopt;
  }
  return std::string(value);
}

// The host of the value, written as the user wrote it; one that is not a host is refused.
void setHost(const std::string& value, Settings* settings, std::vector<std::string>* notices) {
  if (value.empty()) return;
  const std::optional<std::string> host = hostFrom(asciiFromFullWidth(value));
  settings->host = host.value_or("");
  settings->hostRefused = !host;
  if (!host && notices) {
    notices->push_back(std::string(kBadHostNoticeStart) + displayPath(value) +
                       std::string(kBadHostNoticeEnd));
  }
}

// A plain decimal count from least to most, else fallback.
int countFrom(std::string_view text, int least, int most, int fallback) {
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return (whole && count >= least && count <= most) ? count : fallback;
}

CsvEncoding encodingFrom(std::string_view value) {
  return value == kGbkEncoding ? CsvEncoding::kGbk : CsvEncoding::kUtf8WithMark;
}

std::string lineNotice(const SettingsLineProblem& problem, const std::string& file) {
  const std::string_view end =
      problem.fault == SettingsLineFault::kUnknownName ? kUnknownNameNoticeEnd : kNoEqualsNoticeEnd;
  return std::string(kLineNoticeStart) + std::to_string(problem.lineNumber) + std::string(end) +
         displayPath(file);
}

// The lines of the settings file; settings->settingsFile names it once it has been read.
SettingsFileLines settingsFileLines(const SettingsSources& sources, Settings* settings,
                                    std::vector<std::string>* notices) {
  const std::string named(variableValue(sources.environment, kSettingsFileVariable));
  if (named.empty() && sources.programFolder.empty()) return {};
  const std::string path =
      named.empty() ? joinPath(sources.programFolder, kSettingsFileName) : named;
  std::string bytes;
  if (!sources.readFile(path, &bytes)) {
    // Beside the program the file is a choice; named, it was meant to be there.
    if (!named.empty()) notices->push_back(std::string(kCannotOpenFileNotice) + displayPath(path));
    return {};
  }
  settings->settingsFile = path;
  SettingsFileLines lines = readSettingsLines(savedTextAsPath(bytes), kKnownNames);
  for (const SettingsLineProblem& problem : lines.problems) {
    notices->push_back(lineNotice(problem, path));
  }
  return lines;
}

KeyWait keyWaitFrom(std::string_view value) {
  const bool off =
      std::any_of(kNoPauseValues.begin(), kNoPauseValues.end(),
                  [value](std::string_view no) { return equalsIgnoringAsciiCase(value, no); });
  return off ? KeyWait::kSkip : KeyWait::kWait;
}

}  // namespace

std::span<const std::string_view> knownSettingNames() { return kKnownNames; }

Settings readSettings(const SettingsSources& sources, std::vector<std::string>* notices,
                      std::vector<std::string>* errorNotices) {
  Settings settings;
  SettingsFileLines fileLines = settingsFileLines(sources, &settings, notices);
  const SettingValues value(sources.environment, std::move(fileLines),
                            folderOfPath(settings.settingsFile));
  settings.codeListPath = valueOr(value("EPSHARVEST_CODES"), kDefaultCodeListPath);
  settings.pageFilePrefix = valueOr(value("EPSHARVEST_PAGES"), kDefaultPageFilePrefix);
  setHost(valueOr(value("EPSHARVEST_HOST"), kDefaultHost), &settings, errorNotices);
  settings.jobs = countFrom(value.text("EPSHARVEST_JOBS"), 1, kMaxJobs, kDefaultJobs);
  settings.retries = countFrom(value.text("EPSHARVEST_RETRIES"), 0, kMaxRetries, kDefaultRetries);
  settings.recordsFilePath = value("EPSHARVEST_CSV");
  settings.consensusFilePath = value("EPSHARVEST_CONSENSUS");
  settings.exportEncoding = encodingFrom(value.text("EPSHARVEST_CSV_ENCODING"));
  settings.workbookPath = value("EPSHARVEST_XLSX");
  settings.workbookCharts =
      countFrom(value("EPSHARVEST_XLSX_CHARTS"), 0, kMostTrendCharts, kDefaultTrendCharts);
  settings.historyPath = value("EPSHARVEST_DB");
  settings.windowDays =
      countFrom(value.text("EPSHARVEST_WINDOW_DAYS"), 1, kMaxWindowDays, kDefaultWindowDays);
  settings.keyWait = keyWaitFrom(value.text("EPSHARVEST_PAUSE"));
  if (!hasProxyVariable(sources.environment)) settings.systemProxy = sources.proxyLookup();
  return settings;
}
