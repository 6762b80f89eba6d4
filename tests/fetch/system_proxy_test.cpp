#include "fetch/system_proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// What a WinINet program does with the same setting: the proxy of the address's scheme,
// unless the bypass list names the host.
TEST(ProxyForUrl, TakesTheProxyOfTheSchemeUnlessTheHostIsBypassed) {
  struct Case {
    std::string server;
    std::string bypass;
    std::string url;
    std::string want;  // empty: direct
  };
  const std::string page = "/stock/main.asp?StockCode=600000&Flag=7";
  const Case cases[] = {
      // one proxy for every scheme
      {"proxy:8080", "", "http://quotes.example" + page, "proxy:8080"},
      {"proxy:8080", "", "https://quotes.example" + page, "proxy:8080"},
      {"http://proxy:8080", "", "http://quotes.example:81" + page, "http://proxy:8080"},
      // one per scheme, in any case, separated by ';' or spaces
      {"http=p:80;https=q:443", "", "http://quotes.example" + page, "p:80"},
      {"http=p:80;https=q:443", "", "https://quotes.example" + page, "q:443"},
      {"HTTP=p:80 https=q:443", "", "http://quotes.example" + page, "p:80"},
      {"https=q:443", "", "http://quotes.example" + page, ""},
      {"ftp=f:21;socks=s:1080", "", "http://quotes.example" + page, ""},
      // the bypass list
      {"proxy:8080", "*.example", "http://quotes.example" + page, ""},
      {"proxy:8080", "*.EXAMPLE", "http://Quotes.Example" + page, ""},
      {"proxy:8080", "*.example", "http://quotes.example.net" + page, "proxy:8080"},
      {"proxy:8080", "10.*;192.168.*", "http://192.168.1.5:8000" + page, ""},
      {"proxy:8080", "10.*;192.168.*", "http://110.1.1.1" + page, "proxy:8080"},
      {"proxy:8080", "intranet ; quotes.example", "http://quotes.example" + page, ""},
      {"proxy:8080", "http://quotes.example", "http://quotes.example" + page, ""},
      {"proxy:8080", "q*s.ex*e", "http://quotes.example" + page, ""},
      {"proxy:8080", "q*z.example", "http://quotes.example" + page, "proxy:8080"},
      {"proxy:8080", "<local>", "http://quotes" + page, ""},
      {"proxy:8080", "<local>", "http://quotes.example" + page, "proxy:8080"},
      // the host is found past user names, ports and brackets
      {"proxy:8080", "quotes.example", "http://user@quotes.example:81" + page, ""},
      {"proxy:8080", "fe80::1", "http://[fe80::1]:81" + page, ""},
      // loopback goes direct unless the list says otherwise
      {"proxy:8080", "", "http://127.0.0.1:5000" + page, ""},
      {"proxy:8080", "", "http://localhost:5000" + page, ""},
      {"proxy:8080", "", "http://[::1]:5000" + page, ""},
      {"proxy:8080", "<-loopback>", "http://127.0.0.1:5000" + page, "proxy:8080"},
      // nothing to go through
      {"", "", "http://quotes.example" + page, ""},
      {"proxy:8080", "", "http:///stock/main.asp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server + " | " + c.bypass + " | " + c.url);
    EXPECT_EQ(proxyForUrl({c.server, c.bypass}, c.url), c.want);
  }
}

TEST(HasProxyVariable, IsTrueForTheVariablesLibcurlReads) {
  struct Case {
    std::map<std::string, std::string> variables;
    bool want;
  };
  const Case cases[] = {
      {{}, false},
      {{{"http_proxy", "http://p:80"}}, true},
      {{{"https_proxy", "http://p:80"}}, true},
      {{{"HTTPS_PROXY", "http://p:80"}}, true},
      {{{"all_proxy", "http://p:80"}}, true},
      {{{"ALL_PROXY", "http://p:80"}}, true},
      // libcurl does not read HTTP_PROXY in capitals, and NO_PROXY names no proxy
      {{{"HTTP_PROXY", "http://p:80"}}, false},
      {{{"no_proxy", "127.0.0.1"}, {"NO_PROXY", "*"}}, false},
      {{{"http_proxy", ""}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.variables));
    const auto lookup = [&c](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(hasProxyVariable(lookup), c.want);
  }
}

}  // namespace
