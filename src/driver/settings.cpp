#include "driver/settings.h"

#include <charconv>
#include <string_view>

#ifndef EPSHARVEST_DEFAULT_HOST
#define EPSHARVEST_DEFAULT_HOST ""
#endif

namespace {

constexpr const char* kDefaultCodeListPath = "c:/ab.txt";
constexpr const char* kDefaultPageFilePrefix = "c:/stk";
constexpr const char* kDefaultHost = EPSHARVEST_DEFAULT_HOST;
constexpr int kDefaultJobs = 4;
constexpr int kMaxJobs = 64;
constexpr std::string_view kGbkEncoding = "gbk";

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
  settings.workbookPath = valueOr(lookup, "EPSHARVEST_XLSX", "");
  if (!hasProxyVariable(lookup)) settings.systemProxy = proxyLookup();
  return settings;
}
