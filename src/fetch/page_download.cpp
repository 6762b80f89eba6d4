/*
 * Downloads a page in a loop of tries: each try GETs the address, checks the response, cleans the
 * body and replaces the page file, and its outcome and header decide whether another try follows
 * after a wait. The body stays in memory until it is complete and the file is touched last, so a
 * failed fetch leaves the stored page alone.
 */
#include "fetch/page_download.h"

#include <ctime>
#include <string_view>
#include <thread>

#include "fetch/content_length.h"
#include "fetch/page_cleaning.h"
#include "text/console.h"
#include "text/text_file.h"

namespace {

constexpr uint64_t kMaxPageBytes = uint64_t{64} << 20;

constexpr std::string_view kStoredSuffix = "抓取成功!";
constexpr std::string_view kNoSessionLine = "InternetOpen fail";
constexpr std::string_view kNoResponseLine = "error open url";
constexpr std::string_view kNoLengthLine = "error query info";
constexpr std::string_view kBodyBrokenLine = "error to read file";
constexpr std::string_view kHttpErrorPrefix = "error http status ";
constexpr std::string_view kUnwritableLine = "error to write file";

bool isSuccess(long httpStatus) { return httpStatus >= 200 && httpStatus < 300; }

// The body is read only when its length is announced plainly, once or repeated the same,
// and it is the length libcurl reads the body by (not a chunked body, say).
bool lengthAccepted(const HttpResponse& response) {
  const std::optional<uint64_t> announced =
      readContentLength(fieldValues(response.fields, "Content-Length"));
  // A chunked body has no framed length, so it cannot equal an announced one. A page of exactly
  // 67,108,864 bytes still passes.
  return announced && *announced <= kMaxPageBytes && response.framedLength == announced;
}

struct Try {
  PageDownload outcome;
  HttpResponse response;  // without its body
};

Try tryOnce(HttpSession& session, const std::string& url, const std::string& path,
            const HttpTimeLimits& limits) {
  HttpResponse response = session.get(url, limits, lengthAccepted);
  if (response.end == HttpEnd::kNoSession) return {{kNoSession, std::string(kNoSessionLine)}, {}};
  // The body is taken out first, so that the copies of response returned below do not carry it
  // along.
  std::string body = std::move(response.body);
  response.body.clear();
  if (!response.answered) return {{kNoResponse, std::string(kNoResponseLine)}, response};
  if (!isSuccess(response.status)) {
    return {{kHttpError, std::string(kHttpErrorPrefix) + std::to_string(response.status)},
            response};
  }
  // The status is tested before this, so a 404 without a length is reported as a 404. This is the
  // check that get() ran before reading the body, repeated here to name the reason.
  if (!lengthAccepted(response)) return {{kNoLength, std::string(kNoLengthLine)}, response};
  if (!response.bodyComplete) return {{kBodyBroken, std::string(kBodyBrokenLine)}, response};
  std::string err;
  if (!writeFileReplacing(path, toCrLf(cleanPage(std::move(body))), &err)) {
    return {{kPageUnwritable, std::string(kUnwritableLine)}, response};
  }
  return {{kPageStored, url + std::string(kStoredSuffix)}, response};
}

}  // namespace

int downloadPage(HttpSession& session, const std::string& url, const std::string& path,
                 const DownloadRules& rules) {
  const PageDownload done = fetchPage(session, url, path, rules);
  consoleLine(done.consoleLine);
  return done.status;
}

PageDownload fetchPage(HttpSession& session, const std::string& url, const std::string& path,
                       const DownloadRules& rules) {
  for (int retry = 1;; ++retry) {
    Try done = tryOnce(session, url, path, rules.limits);
    // With retries at 2, the third failure finds retry at 3 and ends the loop: at most three
    // tries.
    if (retry > rules.retries || !mayPassOnRetry(done.outcome.status, done.response)) {
      return std::move(done.outcome);
    }
    const std::optional<long> wait =
        waitBeforeRetry(done.response, retry, rules.waits, std::time(nullptr));
    // No wait means giving up, with the outcome of the last try.
    if (!wait) return std::move(done.outcome);
    std::this_thread::sleep_for(std::chrono::milliseconds(*wait));
  }
}
