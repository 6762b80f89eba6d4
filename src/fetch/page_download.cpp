#include "fetch/page_download.h"

#include <string_view>

#include "text/console.h"
#include "text/string_helpers.h"
#include "text/text_file.h"

namespace {

constexpr std::string_view kUserAgent = "IE6.0";
constexpr uint64_t kMaxPageBytes = uint64_t{64} << 20;

constexpr std::string_view kStoredSuffix = "抓取成功!";
constexpr std::string_view kNoSessionLine = "InternetOpen fail";
constexpr std::string_view kNoResponseLine = "error open url";
constexpr std::string_view kNoLengthLine = "error query info";
constexpr std::string_view kBodyBrokenLine = "error to read file";
constexpr std::string_view kHttpErrorPrefix = "error http status ";
constexpr std::string_view kUnwritableLine = "error to write file";

bool isSuccess(long httpStatus) { return httpStatus >= 200 && httpStatus < 300; }

}  // namespace

int downloadPage(const std::string& url, const std::string& path, const HttpTimeLimits& limits) {
  const PageDownload done = fetchPage(url, path, limits);
  consoleLine(done.consoleLine);
  return done.status;
}

PageDownload fetchPage(const std::string& url, const std::string& path,
                       const HttpTimeLimits& limits) {
  HttpSession session{std::string(kUserAgent)};
  if (!session.isOpen()) return {kNoSession, std::string(kNoSessionLine)};
  HttpResponse response = session.get(url, limits, kMaxPageBytes);
  if (!response.answered) return {kNoResponse, std::string(kNoResponseLine)};
  if (!isSuccess(response.status)) {
    return {kHttpError, std::string(kHttpErrorPrefix) + std::to_string(response.status)};
  }
  if (!response.contentLength || *response.contentLength > kMaxPageBytes) {
    return {kNoLength, std::string(kNoLengthLine)};
  }
  if (!response.bodyComplete) return {kBodyBroken, std::string(kBodyBrokenLine)};

  std::string page = std::move(response.body);
  replaceAll(page, "<br>", "\n");
  replaceAll(page, "&nbsp;", "");
  std::string err;
  if (!writeFileReplacing(path, toCrLf(page), &err)) {
    return {kPageUnwritable, std::string(kUnwritableLine)};
  }
  return {kPageStored, url + std::string(kStoredSuffix)};
}
