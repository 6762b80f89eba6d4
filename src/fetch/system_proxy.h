// The user's own proxy setting, for a machine where no proxy variable is set: on Windows the
// manual proxy server and bypass list that WinINet programs follow (an automatic
// configuration script is not followed); Linux has none. libcurl's proxy variables
// (http_proxy, https_proxy, ALL_PROXY, ...) come first, as libcurl reads them itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// As the system writes it.
struct ProxySetting {
  // One proxy for every scheme ("proxy:8080"), or one per scheme
  // ("http=proxy:8080;https=proxy:8443").
  std::string server;
  // Hosts reached without the proxy, separated by ';' or white space: patterns with '*'
  // ("*.example.com", "10.*"), and "<local>" for every name without a dot. Loopback hosts go
  // direct too, unless the list holds "<-loopback>".
  std::string bypass;
};

// Looks the user's proxy setting up; none when there is no manual proxy.
using ProxyLookup = std::function<std::optional<ProxySetting>()>;

// The lookup of this platform: WinHttpGetIEProxyConfigForCurrentUser on Windows, none on
// Linux.
std::optional<ProxySetting> userProxySetting();

// True when one of the proxy variables that libcurl reads is set and not empty.
bool hasProxyVariable(const std::function<const char*(const char*)>& lookup);

// The proxy to reach url through under setting, as libcurl's CURLOPT_PROXY takes it: empty
// for a direct connection.
//   proxyForUrl({"http=p:8080;https=q:8443", "<local>"}, "http://quotes.example/x") == "p:8080"
std::string proxyForUrl(const ProxySetting& setting, std::string_view url);
