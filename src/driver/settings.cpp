#include "driver/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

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
constexpr int kDefaultWindowDays = 180;
constexpr int kMaxWindowDays = 3650;
constexpr std::string_view kGbkEncoding = "gbk";
// EPSHARVEST_PAUSE values that switch the key waits off, compared in small letters.
constexpr std::array<std::string_view, 4> kNoPauseValues = {"no", "off", "false", "0"};

std::string valueOr(const EnvironmentLookup& lookup, const char* name, const char* fallback) {
  const char* value = lookup(name);
  return (value && *value) ? value : fallback;
}

// A plain decimal count from least to most, else fallback.
int countFrom(const char* value, int least, int most, int fallback) {
  if (!value) return fallback;
  const std::string_view text(value);
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return (whole && count >= least && count <= most) ? count : fallback;
}

CsvEncoding encodingFrom(const char* value) {
  return (value && value == kGbkEncoding) ? CsvEncoding::kGbk : CsvEncoding::kUtf8WithMark;
}

KeyWait keyWaitFrom(const char* value) {
  if (!value) return KeyWait::kWait;
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
  const bool off =
      std::find(kNoPauseValues.begin(), kNoPauseValues.end(), lower) != kNoPauseValues.end();
  return off ? KeyWait::kSkip : KeyWait::kWait;
}

}  // namespace

Settings readSettings(const EnvironmentLookup& lookup, const ProxyLookup& proxyLookup) {
  Settings settings;
  settings.codeListPath = valueOr(lookup, "EPSHARVEST_CODES", kDefaultCodeListPath);
  settings.pageFilePrefix = valueOr(lookup, "EPSHARVEST_PAGES", kDefaultPageFilePrefix);
  settings.host = valueOr(lookup, "EPSHARVEST_HOST", kDefaultHost);
  settings.jobs = countFrom(lookup("EPSHARVEST_JOBS"), 1, kMaxJobs, kDefaultJobs);
  settings.retries = countFrom(lookup("EPSHARVEST_RETRIES"), 0, kMaxRetries, kDefaultRetries);
  settings.recordsFilePath = valueOr(lookup, "EPSHARVEST_CSV", "");
  settings.consensusFilePath = valueOr(lookup, "EPSHARVEST_CONSENSUS", "");
  settings.exportEncoding = encodingFrom(lookup("EPSHARVEST_CSV_ENCODING"));
  settings.historyPath = valueOr(lookup, "EPSHARVEST_DB", "");
  settings.windowDays =
      countFrom(lookup("EPSHARVEST_WINDOW_DAYS"), 1, kMaxWindowDays, kDefaultWindowDays);
  settings.keyWait = keyWaitFrom(lookup("EPSHARVEST_PAUSE"));
  if (!hasProxyVariable(lookup)) settings.systemProxy = proxyLookup();
  return settings;
}
