#include <windows.h>
// after windows.h, which it needs
#include <winhttp.h>

#include "fetch/system_proxy.h"
#include "text/gbk_conversion.h"

namespace {

// Takes a string that WinHTTP allocated, and frees it.
std::string takeText(LPWSTR text) {
  if (!text) return "";
  const std::wstring_view wide(text);
  std::string narrow = utf16ToGbk(std::u16string(wide.begin(), wide.end()));
  GlobalFree(text);
  return narrow;
}

}  // namespace

std::optional<ProxySetting> userProxySetting() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
  takeText(config.lpszAutoConfigUrl);
  ProxySetting setting{takeText(config.lpszProxy), takeText(config.lpszProxyBypass)};
  if (setting.server.empty()) return std::nullopt;
  return setting;
}
