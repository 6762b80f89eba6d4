// Page downloads run ahead of their reader on several connections at once. Their outcomes
// come back in the order the pages were asked for, and each page file is as a run that
// downloads every page just before reading it would leave it, so the console shows the same.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fetch/http_client.h"
#include "fetch/page_download.h"

struct PageRequest {
  std::string url;
  std::string path;  // the page file
};

// Downloads the requests in order on up to `jobs` threads, each thread over a session of its
// own that it keeps for all its downloads. A download starts only while fewer than `jobs` requests
// from the oldest unread one on are under way or waiting to be read, and only once every earlier
// request for the same page file has been read, so that a code listed twice reads each of its
// downloads. A thread is woken only when a download may start, one thread for each, and the
// reader only when the download it waits for has ended.
//   DownloadsAhead ahead(requests, 8);
//   for (const PageRequest& request : requests) {
//     consoleLine(ahead.next().consoleLine);  // request's download has ended
//     readTextLines(request.path);
//   }
class DownloadsAhead {
 public:
  // The sessions go through systemProxy as HttpSession says.
  DownloadsAhead(std::vector<PageRequest> requests, int jobs, const DownloadRules& rules = {},
                 std::optional<ProxySetting> systemProxy = std::nullopt);
  // Lets the downloads under way end and starts no other.
  ~DownloadsAhead();
  DownloadsAhead(const DownloadsAhead&) = delete;
  DownloadsAhead& operator=(const DownloadsAhead&) = delete;

  // Waits for the download of the next request and gives its outcome. The page file of the
  // request handed out by the call before counts as read from now on. Past the last request
  // it gives status -1 and no line.
  PageDownload next();

  // Whether the download that next() gives next has ended, so that next() does not wait.
  bool nextHasEnded();

 private:
  bool nextMayStart() const;  // mutex_ held
  void downloadInTurn();       // one worker thread's loop

  const std::vector<PageRequest> requests_;
  const DownloadRules rules_;
  const std::optional<ProxySetting> systemProxy_;
  const size_t jobs_;
  std::vector<std::optional<size_t>> samePageBefore_;  // the last earlier request for the file

  std::mutex mutex_;
  std::condition_variable mayStart_;  // workers wait here for a download to begin
  std::condition_variable ended_;     // the reader waits here for the download it needs
  std::vector<std::optional<PageDownload>> outcomes_;  // ended, not yet handed out
  size_t started_ = 0;                                 // downloads begun, always the first ones
  size_t handedOut_ = 0;                               // outcomes given by next()
  size_t read_ = 0;  // page files read: all handed out but the last
  std::optional<size_t> awaited_;  // the download the reader waits for, while it waits
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::optional<HttpSession> inTurnSession_;  // of next(), when no worker could start
};
