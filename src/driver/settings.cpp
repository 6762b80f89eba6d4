#include "driver/settings.h"

#ifndef EPSHARVEST_DEFAULT_HOST
#define EPSHARVEST_DEFAULT_HOST ""
#endif

namespace {

constexpr const char* kDefaultCodeListPath = "c:/ab.txt";
constexpr const char* kDefaultPageFilePrefix = "c:/stk";
constexpr const char* kDefaultHost = EPSHARVEST_DEFAULT_HOST;

std::string valueOr(const EnvironmentLookup& lookup, const char* name, const char* fallback) {
  const char* value = lookup(name);
  return (value && *value) ? value : fallback;
}

}  // namespace

Settings readSettings(const EnvironmentLookup& lookup) {
  Settings settings;
  settings.codeListPath = valueOr(lookup, "EPSHARVEST_CODES", kDefaultCodeListPath);
  settings.pageFilePrefix = valueOr(lookup, "EPSHARVEST_PAGES", kDefaultPageFilePrefix);
  settings.host = valueOr(lookup, "EPSHARVEST_HOST", kDefaultHost);
  return settings;
}
