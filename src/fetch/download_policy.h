// When a failed page download is tried again, and after how long. A failure that may pass is
// tried again: no connection, or a connection closed or reset before any byte of an answer;
// status 429, 500, 502, 503 or 504; a body that the server cut short. Nothing else is: a
// time limit that ran out has had its time, and other answers would come again.
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

#include "fetch/http_client.h"

inline constexpr int kDefaultRetries = 2;
inline constexpr int kMaxRetries = 5;

struct RetryWaits {
  long firstMillis;    // before the second try; each later wait is twice the one before
  long longestMillis;  // a server that asks for a longer wait is not tried again
};

inline constexpr RetryWaits kRetryWaits{.firstMillis = 1000, .longestMillis = 30'000};

// Whether a try that ended with this DownloadStatus and response may pass on another try.
bool mayPassOnRetry(int status, const HttpResponse& response);

// How long to wait before retry number `retry` (1 before the second try): the Retry-After of
// the failed response when it has a readable one, else firstMillis doubled for each retry
// after the first. None when the wait would be longer than longestMillis: the server asks
// not to be tried again soon.
//   waitBeforeRetry(response without Retry-After, 2, kRetryWaits, now) == 2000
std::optional<long> waitBeforeRetry(const HttpResponse& response, int retry,
                                    const RetryWaits& waits, std::time_t now);

// A Retry-After value in milliseconds from now: a count of seconds, or an HTTP date (a date
// in the past gives 0). None when it is neither; a count past the range of long long gives
// the largest.
//   retryAfterMillis(" 120 ", now) == 120000
std::optional<long long> retryAfterMillis(std::string_view value, std::time_t now);
