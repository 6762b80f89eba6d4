// The little of an HTTP client that the page download relies on, over libcurl: a session
// with a user agent and the proxy of the environment (http_proxy, HTTPS_PROXY, ALL_PROXY,
// NO_PROXY), and a GET that follows redirects and gives the final response's status,
// announced length and body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// When an exchange gives up. (Plain counts: <chrono> holds a literal that the GBK
// execution character set cannot take.)
struct HttpTimeLimits {
  long connectMillis;  // reaching the server, name lookup included
  long stallSeconds;   // delivering less than 1 byte a second for this long
  long totalMillis;    // the whole exchange, redirects included
};

// What came back for a GET, after redirects.
struct HttpResponse {
  // The final response's header arrived: whole, or up to a field that libcurl refuses to
  // read (a Content-Length that is negative or not a number).
  bool answered = false;
  long status = 0;
  std::optional<uint64_t> contentLength;  // none when missing or unreadable
  bool bodyComplete = false;              // all contentLength bytes arrived
  std::string body;
};

// One HTTP session; closed by the destructor.
class HttpSession {
 public:
  explicit HttpSession(const std::string& userAgent);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // False when libcurl could not make a session; get then answers nothing.
  bool isOpen() const { return handle_ != nullptr; }

  // GETs url, following at most 5 redirects. The body is read only when the response
  // announces its length and that is at most maxBodyBytes; otherwise the exchange stops
  // after the header. An address without a host ("http:///...") is not tried.
  HttpResponse get(const std::string& url, const HttpTimeLimits& limits, uint64_t maxBodyBytes);

 private:
  void* handle_;  // the libcurl easy handle
};
