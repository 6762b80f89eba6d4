/*
 * Builds the address by plain appending, so the host must come without a scheme and the code must
 * need no escaping.
 */
#include "fetch/stock_url.h"

#include <string_view>

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kPagePath = "/stock/main.asp?StockCode=";
constexpr std::string_view kFlag16CodePrefix = "30";
constexpr std::string_view kFlag16 = "&Flag=16";
constexpr std::string_view kOtherFlag = "&Flag=7";

}  // namespace

std::string makeStockUrl(const std::string& host, const std::string& code) {
  // Only the prefix decides: "300001" gets Flag=16, "600000" and an empty code get Flag=7.
  const std::string_view flag = code.starts_with(kFlag16CodePrefix) ? kFlag16 : kOtherFlag;
  std::string url(kScheme);
  url += host;
  url += kPagePath;
  url += code;
  url += flag;
  return url;
}
