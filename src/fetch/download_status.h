// The status numbers of a page download, each printed as one console line.
#pragma once

enum DownloadStatus : int {
  kPageStored = 0,      // url + "抓取成功!"
  kNoSession = 1,       // "InternetOpen fail"
  kNoResponse = 2,      // "error open url": no host, no connection, or no header in time
  kNoLength = 3,        // "error query info": Content-Length missing, unreadable or too big
  kBodyBroken = 4,      // "error to read file": the body did not arrive whole
  kHttpError = 5,       // "error http status " + the status, when it is not 2xx
  kPageUnwritable = 6,  // "error to write file"
};
