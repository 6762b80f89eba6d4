/*
 * Decides which proxy, if any, serves an address under the user's setting. The host is cut out of
 * the address and held against the bypass list first; only a host that is not bypassed has its
 * scheme looked up in the server list. An empty string means a direct connection throughout. The
 * helpers pass views into the caller's strings, so those must outlive the call.
 */
#include "fetch/system_proxy.h"

#include <algorithm>
#include <vector>

#include "text/string_helpers.h"

namespace {

// The variables libcurl takes a proxy from (it reads HTTP_PROXY in capitals for no scheme).
constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY"};
constexpr std::string_view kLocalNames = "<local>";
constexpr std::string_view kNoLoopback = "<-loopback>";

// The entries of a list separated by ';' or white space.
std::vector<std::string_view> entriesOf(std::string_view list) {
  std::vector<std::string_view> entries;
  constexpr std::string_view kSeparators = "; \t\r\n";
  size_t at = 0;
  while ((at = list.find_first_not_of(kSeparators, at)) != std::string_view::npos) {
    // The last entry may have no separator after it; npos is then cut down to the end of the list.
    const size_t end = std::min(list.find_first_of(kSeparators, at), list.size());
    entries.push_back(list.substr(at, end - at));
    at = end;
  }
  return entries;
}

// A '*' stands for any run of characters; letters match in either case.
bool matchesPattern(std::string_view pattern, std::string_view text) {
  // starAt and starText remember the latest '*' and where its run ends in text. On a mismatch the
  // match goes back there and gives the run one more character, so "10.*" takes in "10.1.2" by
  // stretching the star over "1.2".
  size_t p = 0, t = 0, starAt = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starText = t;
    } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(text[t])) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// An address without "://" has an empty scheme, which only a server entry without "=" can serve.
std::string_view schemeOf(std::string_view url) {
  const size_t end = url.find("://");
  return end == std::string_view::npos ? std::string_view() : url.substr(0, end);
}

// The host of scheme://[user@]host[:port]/..., without brackets around an IPv6 address.
std::string_view hostOf(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' ends the user part, so an '@' inside a password does not end up in the host.
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  // For "[::1]:80" the ']' is at 4, so three characters from 1 on give "::1"; cutting at the first
  // ':' would leave only the bracket.
  if (rest.starts_with('[')) return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

bool isLoopback(std::string_view host) {
  return matchesPattern("localhost", host) || host.starts_with("127.") || host == "::1";
}

// The whole list is read before deciding, because "<-loopback>" may stand behind other entries. It
// only lifts the built-in exception: a loopback host that another entry matches still goes direct.
bool bypasses(std::string_view bypassList, std::string_view host) {
  bool loopbackDirect = true;
  bool bypassed = false;
  for (std::string_view entry : entriesOf(bypassList)) {
    if (entry == kNoLoopback) {
      loopbackDirect = false;
    } else if (entry == kLocalNames) {
      bypassed = bypassed || host.find('.') == std::string_view::npos;
    } else {
      if (const size_t scheme = entry.find("://"); scheme != std::string_view::npos) {
        entry.remove_prefix(scheme + 3);
      }
      bypassed = bypassed || matchesPattern(entry, host);
    }
  }
  return bypassed || (loopbackDirect && isLoopback(host));
}

// The proxy that server names for scheme: the entry "scheme=proxy", or the one entry without
// a scheme that serves them all.
std::string proxyOfScheme(std::string_view server, std::string_view scheme) {
  for (std::string_view entry : entriesOf(server)) {
    const size_t equals = entry.find('=');
    // An entry without "=" answers at once, whatever entries follow it.
    if (equals == std::string_view::npos) return std::string(entry);
    const std::string_view named = entry.substr(0, equals);
    // Reuses the pattern match to ignore case, so "HTTP=p:8080" serves "http".
    if (named.size() == scheme.size() && matchesPattern(named, scheme)) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return "";
}

}  // namespace

bool hasProxyVariable(const std::function<const char*(const char*)>& lookup) {
  for (const char* name : kProxyVariables) {
    const char* value = lookup(name);
    if (value && *value) return true;
  }
  return false;
}

std::string proxyForUrl(const ProxySetting& setting, std::string_view url) {
  const std::string_view host = hostOf(url);
  // Without a host there is nothing to match or to reach, so no proxy is named.
  if (host.empty() || bypasses(setting.bypass, host)) return "";
  return proxyOfScheme(setting.server, schemeOf(url));
}
