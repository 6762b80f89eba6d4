// The program's settings: where the code list and the page files are, and which server
// serves the pages. Read once in main from the environment and handed down.
#pragma once

#include <functional>
#include <string>

struct Settings {
  std::string codeListPath;    // one stock code per line
  std::string pageFilePrefix;  // page file = prefix + code + ".txt"
  std::string host;            // the stock-information server; empty means no download
};

// Looks a variable up and gives its value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The defaults, each overridden by its variable when that is set and not empty:
// EPSHARVEST_CODES ("c:/ab.txt"), EPSHARVEST_PAGES ("c:/stk"), EPSHARVEST_HOST (the
// host the program was built with, usually none).
Settings readSettings(const EnvironmentLookup& lookup);
