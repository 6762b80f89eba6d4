#include "fetch/http_client.h"

#include "fetch/curl_library.h"

#include <string_view>

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kStallBytesPerSecond = 1;

// What the callbacks learn while libcurl runs the exchange.
struct Exchange {
  const CurlLibrary* curl;
  CURL* handle;
  const BodyCheck* readBody;
  HttpResponse* response;
  bool statusLineSeen = false;  // of the latest response: redirects and 1xx start again
  bool headerComplete = false;
  bool bodyChecked = false;
  bool bodyWanted = false;
};

std::optional<uint64_t> framedLengthOf(const CurlLibrary& curl, CURL* handle) {
  curl_off_t announced = -1;
  curl.easyGetinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced < 0) return std::nullopt;
  return static_cast<uint64_t>(announced);
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    exchange->statusLineSeen = true;
    exchange->headerComplete = false;
    exchange->bodyChecked = false;
    exchange->response->fields.clear();
  } else if (line == "\r\n" || line == "\n") {
    exchange->headerComplete = true;
  } else {
    addHeaderLine(exchange->response->fields, line);
  }
  return size * count;
}

// Taking fewer bytes than offered makes libcurl end the exchange.
size_t onBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  HttpResponse& response = *exchange->response;
  if (!exchange->bodyChecked) {
    exchange->bodyChecked = true;
    exchange->curl->easyGetinfo(exchange->handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.framedLength = framedLengthOf(*exchange->curl, exchange->handle);
    exchange->bodyWanted = (*exchange->readBody)(response);
  }
  if (!exchange->bodyWanted) return 0;
  response.body.append(data, size * count);
  return size * count;
}

HttpEnd endOf(CURLcode result, const Exchange& exchange) {
  switch (result) {
    case CURLE_OK:
      return HttpEnd::kComplete;
    case CURLE_COULDNT_CONNECT:
      return HttpEnd::kRefused;
    case CURLE_GOT_NOTHING:
      return HttpEnd::kNoAnswer;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpEnd::kTimedOut;
    case CURLE_WRITE_ERROR:
      return exchange.bodyWanted ? HttpEnd::kFailed : HttpEnd::kBodyRefused;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return exchange.statusLineSeen ? HttpEnd::kCutShort : HttpEnd::kNoAnswer;
    default:
      return HttpEnd::kFailed;
  }
}

// libcurl reads "http:///path" as the host "path"; such an address has no host at all.
bool hasHost(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  const size_t hostAt = schemeEnd + 3;
  return hostAt < url.size() && url[hostAt] != '/' && url[hostAt] != '?' && url[hostAt] != '#';
}

}  // namespace

HttpSession::HttpSession(const std::string& userAgent, std::optional<ProxySetting> systemProxy)
    : userAgent_(userAgent), systemProxy_(std::move(systemProxy)) {}

HttpSession::~HttpSession() {
  if (handle_) curlLibrary()->easyCleanup(handle_);
}

HttpResponse HttpSession::get(const std::string& url, const HttpTimeLimits& limits,
                              const BodyCheck& readBody) {
  HttpResponse response;
  if (!hasHost(url)) return response;
  const CurlLibrary* curl = curlLibrary();
  if (!tried_) {
    tried_ = true;
    if (curl) handle_ = curl->easyInit();
  }
  if (!handle_) {
    response.end = HttpEnd::kNoSession;
    return response;
  }
  Exchange exchange{curl, handle_, &readBody, &response};
  // The reset keeps the open connections. It also restarts libcurl's count of the requests it
  // sent again because a kept connection had closed, which otherwise runs on from one GET to
  // the next and, at 5, makes a GET fail where a fresh connection would have answered.
  curl->easyReset(handle_);
  // Without CURLOPT_PROXY libcurl takes the proxy from the environment. An empty one is a
  // direct connection; NO_PROXY still counts either way.
  const std::string proxy = systemProxy_ ? proxyForUrl(*systemProxy_, url) : "";
  if (systemProxy_) curl->easySetopt(handle_, CURLOPT_PROXY, proxy.c_str());
  curl->easySetopt(handle_, CURLOPT_USERAGENT, userAgent_.c_str());
  curl->easySetopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl->easySetopt(handle_, CURLOPT_URL, url.c_str());
  curl->easySetopt(handle_, CURLOPT_HTTPGET, 1L);
  curl->easySetopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easySetopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl->easySetopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMillis);
  curl->easySetopt(handle_, CURLOPT_TIMEOUT_MS, limits.totalMillis);
  curl->easySetopt(handle_, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl->easySetopt(handle_, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  curl->easySetopt(handle_, CURLOPT_HEADERFUNCTION, onHeaderLine);
  curl->easySetopt(handle_, CURLOPT_HEADERDATA, &exchange);
  curl->easySetopt(handle_, CURLOPT_WRITEFUNCTION, onBodyBytes);
  curl->easySetopt(handle_, CURLOPT_WRITEDATA, &exchange);

  const CURLcode result = curl->easyPerform(handle_);
  response.end = endOf(result, exchange);

  // libcurl stops at a header field it refuses before passing the line on.
  response.answered =
      exchange.headerComplete || (exchange.statusLineSeen && result == CURLE_WEIRD_SERVER_REPLY);
  if (!response.answered) return response;
  curl->easyGetinfo(handle_, CURLINFO_RESPONSE_CODE, &response.status);
  response.framedLength =
      exchange.headerComplete ? framedLengthOf(*curl, handle_) : std::optional<uint64_t>();
  response.bodyComplete =
      result == CURLE_OK && response.framedLength && response.body.size() == *response.framedLength;
  return response;
}
