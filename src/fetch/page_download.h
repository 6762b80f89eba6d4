// Fetches a stock's page of research notes and stores it as its page file: every "<br>"
// becomes a line break, every "&nbsp;" goes, and line breaks are written as CR LF. A failure
// that may pass is tried again after a wait.
#pragma once

#include <string>

#include "fetch/download_policy.h"
#include "fetch/download_status.h"
#include "fetch/http_client.h"

// The user agent of every page session.
inline constexpr const char* kPageUserAgent = "IE6.0";

// How long one try of a page download may take.
inline constexpr HttpTimeLimits kPageTimeLimits{
    .connectMillis = 15'000,
    .stallSeconds = 30,
    .totalMillis = 120'000,
};

// How a page is downloaded. Tests pass shorter limits and waits.
struct DownloadRules {
  int retries = kDefaultRetries;  // further tries after the first, when a failure may pass
  HttpTimeLimits limits = kPageTimeLimits;
  RetryWaits waits = kRetryWaits;
};

// Downloads url over session and stores the cleaned page at path; returns a DownloadStatus
// and prints its console line, the one of the last try. Pages over 64 MiB are refused. On
// every failure the page file stays as it was.
//   HttpSession session(kPageUserAgent);
//   downloadPage(session, makeStockUrl(host, "600000"), "c:/stk600000.txt")
int downloadPage(HttpSession& session, const std::string& url, const std::string& path,
                 const DownloadRules& rules = {});

// What one download did: its DownloadStatus and the console line that reports it.
struct PageDownload {
  int status;
  std::string consoleLine;  // without the line end
};

// Does what downloadPage does but gives the console line back instead of printing it, so that
// a download run on another thread has its line printed in its place in the run.
PageDownload fetchPage(HttpSession& session, const std::string& url, const std::string& path,
                       const DownloadRules& rules = {});
