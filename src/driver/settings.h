// The program's settings: where the code list and the page files are, which server serves
// the pages, how many downloads may run at once and how often each is tried, which files
// for spreadsheets and which history database the run writes, and whether it waits for keys.
// Read once in main, from the environment and the settings file, and handed down. Paths are
// in the form of text/path_text.h.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "export/csv_file.h"
#include "export/trend_charts.h"
#include "fetch/download_policy.h"
#include "fetch/system_proxy.h"
#include "store/consensus_snapshot.h"
#include "store/sqlite_database.h"
#include "text/pause.h"
#include "text/text_file.h"

struct Settings {
  std::string settingsFile;       // the settings file read; empty when none was found
  std::string codeListPath;       // one stock code per line
  std::string pageFilePrefix;     // page file = prefix + code + ".txt"
  std::string host;               // the stock-information server; empty means no download
  bool hostRefused = false;       // a host was set but is not one: nothing is downloaded
  int jobs = 4;                   // downloads at once; 1 fetches each page just before reading it
  int retries = kDefaultRetries;  // further tries of a download whose failure may pass
  std::string recordsFilePath;    // the run's records as CSV; empty means no file
  std::string consensusFilePath;  // the consensus per code and year as CSV; empty means none
  CsvEncoding exportEncoding = CsvEncoding::kUtf8WithMark;  // of both files
  std::string workbookPath;  // the records and the consensus as .xlsx; empty means none
  std::string historyPath;   // the SQLite database that keeps every run; empty means none
  // How old an estimate may be and still count in the consensus.
  int windowDays = kDefaultWindowDays;
  // How many listed codes get a chart in the workbook.
  int workbookCharts = kDefaultTrendCharts;
  // How long the store waits for another program writing to the database; not a setting.
  int historyWaitMillis = kBusyTimeoutMillis;
  KeyWait keyWait = KeyWait::kWait;  // kSkip: no key wait anywhere, for a scheduled run
  // The user's own proxy, taken when no proxy variable is set; none means libcurl's variables.
  std::optional<ProxySetting> systemProxy;
};

// Looks a variable up and gives its value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Reads a whole file as readFileBytes does.
using FileReader = std::function<bool(const std::string& path, std::string* bytes)>;

// Where the settings come from: main hands in the real ones, tests their own.
struct SettingsSources {
  EnvironmentLookup environment;
  std::string programFolder;  // the folder of the program's own file; empty when unknown
  FileReader readFile = readFileBytes;
  ProxyLookup proxyLookup = userProxySetting;
};

// The names of the settings, as the settings file and the environment give them.
std::span<const std::string_view> knownSettingNames();

// The name of the settings file in the program's folder.
inline constexpr std::string_view kSettingsFileName = "epsharvest.ini";

// The settings file is the one EPSHARVEST_SETTINGS names, else epsharvest.ini in the
// program's folder if there is one (settings_file.h says what it holds). Each setting is its
// variable's value when that is set and not empty, else the file's, else the default:
// EPSHARVEST_CODES ("c:/ab.txt"), EPSHARVEST_PAGES ("c:/stk"), EPSHARVEST_HOST (the host the
// program was built with, usually none), EPSHARVEST_JOBS (4), EPSHARVEST_RETRIES (2),
// EPSHARVEST_CSV, EPSHARVEST_CONSENSUS and EPSHARVEST_XLSX (no file), EPSHARVEST_CSV_ENCODING
// (UTF-8 with a byte-order mark), EPSHARVEST_DB (no database), EPSHARVEST_WINDOW_DAYS (180),
// EPSHARVEST_PAUSE (the key waits kept). Every value loses the spaces, tabs and ideographic
// spaces at its ends, and in every value but a path the full-width forms of ASCII count as
// ASCII (text/full_width.h); a relative path in the file (the page-file prefix too) is taken
// from the file's folder. A host written as "http://host[:port]", with or without a "/" after
// it, counts as "host[:port]"; one that then holds anything but ASCII letters, digits, ".",
// "-", ":", "[" and "]" is refused: no host, hostRefused, and a line in *errorNotices. A
// jobs value that is not a plain decimal count from 1 to 64 counts as 4; a retries value that
// is not one from 0 to 5 counts as 2; a window that is not one from 1 to 3650 counts as 180;
// an encoding other than "gbk" counts as the default; a pause value of "no", "off", "false" or
// "0" in any case skips the key waits, any other keeps them. When none of libcurl's proxy
// variables is set, the user's proxy setting comes from proxyLookup. EPSHARVEST_XLSX_CHARTS is
// how many codes get a chart in the workbook: 30 unless it is a count from 0 to 200.
// Each line of the file that cannot be used, and a named file that cannot be read, adds a
// console line to *notices; a refused value adds a line for standard error to *errorNotices,
// when it is given.
Settings readSettings(const SettingsSources& sources, std::vector<std::string>* notices,
                      std::vector<std::string>* errorNotices = nullptr);
