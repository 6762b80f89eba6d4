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
constexpr int kDefaultJobs = 1;
constexpr int kMaxJobs = 64;
constexpr std::string_view kGbkEncoding = "gbk";

std::string valueOr(const EnvironmentLookup& lookup, const char* name, const char* fallback) {
  const char* value = lookup(name);
  return (value && *value) ? value : fallback;
}

int jobsFrom(const char* value) {
  if (!value) return kDefaultJobs;
  const std::string_view text(value);
  int jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return (whole && jobs >= 1 && jobs <= kMaxJobs) ? jobs : kDefaultJobs;
}

CsvEncoding encodingFrom(const char* value) {
  return (value && value == kGbkEncoding) ? CsvEncoding::kGbk : CsvEncoding::kUtf8WithMark;
}

}  // namespace

Settings readSettings(const EnvironmentLookup& lookup) {
  Settings settings;
  settings.codeListPath = valueOr(lookup, "EPSHARVEST_CODES", kDefaultCodeListPath);
  settings.pageFilePrefix = valueOr(lookup, "EPSHARVEST_PAGES", kDefaultPageFilePrefix);
  settings.host = valueOr(lookup, "EPSHARVEST_HOST", kDefaultHost);
  settings.jobs = jobsFrom(lookup("EPSHARVEST_JOBS"));
  settings.recordsFilePath = valueOr(lookup, "EPSHARVEST_CSV", "");
  settings.consensusFilePath = valueOr(lookup, "EPSHARVEST_CONSENSUS", "");
  settings.exportEncoding = encodingFrom(lookup("EPSHARVEST_CSV_ENCODING"));
  return settings;
}
