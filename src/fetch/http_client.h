// The little of an HTTP client that the page download relies on, over libcurl: a session
// with a user agent and the proxy of the environment (http_proxy, HTTPS_PROXY, ALL_PROXY,
// NO_PROXY), and a GET that follows redirects and gives the final response's status, header
// fields and body. A session keeps its connection for the next GET when the server does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fetch/header_fields.h"
#include "fetch/system_proxy.h"

// When an exchange gives up. (Plain counts: <chrono> holds a literal that the GBK
// execution character set cannot take.)
struct HttpTimeLimits {
  long connectMillis;  // reaching the server, name lookup included
  long stallSeconds;   // delivering less than 1 byte a second for this long
  long totalMillis;    // the whole exchange, redirects included
};

// How an exchange ended.
enum class HttpEnd {
  kComplete,     // the response arrived as its header framed it
  kRefused,      // no connection could be made
  kNoAnswer,     // the connection was closed or reset before any byte of a response
  kCutShort,     // the connection was closed or reset part way through the response
  kTimedOut,     // a time limit ran out
  kBodyRefused,  // the caller did not want the body, so it was not read
  kFailed,       // anything else: an unusable address, a reply that is not HTTP, ...
  kNoSession,    // libcurl could not make a session, so nothing was sent
};

// What came back for a GET, after redirects.
struct HttpResponse {
  // The final response's header arrived: whole, or up to a field that libcurl refuses to
  // read (a Content-Length that is negative or not a number).
  bool answered = false;
  long status = 0;
  std::vector<HttpField> fields;  // of the final response's header
  // The length libcurl delimits the body by: none when the body is chunked or runs to the
  // close of the connection.
  std::optional<uint64_t> framedLength;
  bool bodyComplete = false;  // all framedLength bytes arrived
  std::string body;
  HttpEnd end = HttpEnd::kFailed;
};

// Decides, once the final response's header is in and before the first byte of its body is
// kept, whether the body is read. Without it the exchange stops and its connection closes.
using BodyCheck = std::function<bool(const HttpResponse& header)>;

// One HTTP session, made at its first GET to a host and closed by the destructor. Not for use
// by two threads at once.
class HttpSession {
 public:
  // With a system proxy each GET goes through the proxy it names for the address (or none);
  // without, libcurl takes the proxy from its variables.
  explicit HttpSession(const std::string& userAgent,
                       std::optional<ProxySetting> systemProxy = std::nullopt);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // GETs url, following at most 5 redirects, over the connection of the GET before when the
  // server kept it open, else over a new one. An address without a host ("http:///...") is
  // not tried, and needs no session. When libcurl cannot make a session the response ends
  // with kNoSession.
  HttpResponse get(const std::string& url, const HttpTimeLimits& limits, const BodyCheck& readBody);

 private:
  const std::string userAgent_;
  const std::optional<ProxySetting> systemProxy_;
  bool tried_ = false;      // to make the handle
  void* handle_ = nullptr;  // the libcurl easy handle
};
