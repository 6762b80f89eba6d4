/*
 * Sorts failed tries into those worth repeating and works out the pause before the next one. A
 * readable Retry-After decides the pause or rules the retry out; otherwise the pause doubles from
 * retry to retry. The current time is passed in, so a date is measured against the caller's clock.
 */
#include "fetch/download_policy.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "fetch/curl_library.h"
#include "fetch/download_status.h"

namespace {

constexpr long kStatusesThatMayPass[] = {429, 500, 502, 503, 504};
constexpr long long kMillisPerSecond = 1000;

}  // namespace

bool mayPassOnRetry(int status, const HttpResponse& response) {
  switch (status) {
    case kNoResponse:
      return response.end == HttpEnd::kRefused || response.end == HttpEnd::kNoAnswer;
    case kHttpError:
      return std::find(std::begin(kStatusesThatMayPass), std::end(kStatusesThatMayPass),
                       response.status) != std::end(kStatusesThatMayPass);
    case kBodyBroken:
      return response.end == HttpEnd::kCutShort;
    default:
      return false;
  }
}

std::optional<long long> retryAfterMillis(std::string_view value, std::time_t now) {
  value = trimFieldValue(value);
  if (value.empty()) return std::nullopt;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    long long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    const long long most = std::numeric_limits<long long>::max();
    // Tested before the multiplication, which would otherwise overflow.
    if (error != std::errc() || seconds > most / kMillisPerSecond) return most;
    return seconds * kMillisPerSecond;
  }
  const CurlLibrary* curl = curlLibrary();
  // curl_getdate needs a terminated string, which a view does not promise, hence the copy. Without
  // the library a date counts as unreadable.
  const std::time_t date = curl ? curl->getdate(std::string(value).c_str(), nullptr) : -1;
  if (date == -1) return std::nullopt;
  return date <= now ? 0 : static_cast<long long>(date - now) * kMillisPerSecond;
}

std::optional<long> waitBeforeRetry(const HttpResponse& response, int retry,
                                    const RetryWaits& waits, std::time_t now) {
  const std::vector<std::string> retryAfter = fieldValues(response.fields, "Retry-After");
  if (!retryAfter.empty()) {
    const std::optional<long long> asked = retryAfterMillis(retryAfter.front(), now);
    if (asked) {
      if (*asked > waits.longestMillis) return std::nullopt;
      // The cast loses nothing: the value is at most longestMillis, itself a long.
      return static_cast<long>(*asked);
    }
  }
  long wait = waits.firstMillis;
  // Unlike a server's wait, this one is capped: with kRetryWaits, retry 6 doubles 1000 up to 32000
  // and waits 30000.
  for (int i = 1; i < retry && wait <= waits.longestMillis; ++i) wait *= 2;
  return std::min(wait, waits.longestMillis);
}
