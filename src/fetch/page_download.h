// Fetches a stock's page of research notes and stores it as its page file: every "<br>"
// becomes a line break, every "&nbsp;" goes, and line breaks are written as CR LF.
#pragma once

#include <string>

#include "fetch/http_client.h"

// How long one page download may take.
inline constexpr HttpTimeLimits kPageTimeLimits{
    .connectMillis = 15'000,
    .stallSeconds = 30,
    .totalMillis = 120'000,
};

// The status numbers of downloadPage, each printed as one console line.
enum DownloadStatus : int {
  kPageStored = 0,      // url + "抓取成功!"
  kNoSession = 1,       // "InternetOpen fail"
  kNoResponse = 2,      // "error open url": no host, no connection, or no header in time
  kNoLength = 3,        // "error query info": Content-Length missing, unreadable or too big
  kBodyBroken = 4,      // "error to read file": the body did not arrive whole
  kHttpError = 5,       // "error http status " + the status, when it is not 2xx
  kPageUnwritable = 6,  // "error to write file"
};

// Downloads url and stores the cleaned page at path; returns a DownloadStatus and prints its
// console line. Pages over 64 MiB are refused. On every failure the page file stays as it
// was. Tests pass shorter limits.
//   downloadPage(makeStockUrl(host, "600000"), "c:/stk600000.txt")
int downloadPage(const std::string& url, const std::string& path,
                 const HttpTimeLimits& limits = kPageTimeLimits);

// What one download did: its DownloadStatus and the console line that reports it.
struct PageDownload {
  int status;
  std::string consoleLine;  // without the line end
};

// Does what downloadPage does but gives the console line back instead of printing it, so that
// a download run on another thread has its line printed in its place in the run.
PageDownload fetchPage(const std::string& url, const std::string& path,
                       const HttpTimeLimits& limits = kPageTimeLimits);
