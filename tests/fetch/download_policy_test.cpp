/*
 * Checks the decisions taken after a failed download: whether another try makes sense and how long
 * to wait before it. Retry-After is first read as milliseconds, then weighed against the usual
 * doubling wait. The table of statuses shows which failures may pass. A fixed kNow is handed in,
 * so the dates give the same waits on every run.
 */
#include "fetch/download_policy.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fetch/download_status.h"

namespace {

// 2015-10-21 07:28:00 UTC, the moment of the dates below.
constexpr std::time_t kNow = 1445412480;

TEST(RetryAfterMillis, SecondsOrAnHttpDate) {
  struct Case {
    std::string value;
    std::optional<long long> want;
  };
  // A number of seconds too large for milliseconds becomes this value instead of unknown, so it
  // still counts as a very long wait and not as an unreadable field.
  const long long most = std::numeric_limits<long long>::max();
  // 9223372036854775 seconds is the last count whose thousandfold fits a signed 64-bit number. The
  // dates come in the three forms HTTP knows and count from kNow: 07:28:30 is 30 seconds on, and a
  // past date gives 0, not a negative wait.
  const Case cases[] = {
      {"0", 0},
      {"1", 1000},
      {" 120\t", 120'000},
      {"030", 30'000},
      {"99999999999999999999", most},
      {"9223372036854775", 9223372036854775000},
      {"9223372036854776", most},  // its milliseconds would not fit
      {"Wed, 21 Oct 2015 07:28:30 GMT", 30'000},
      {"Wednesday, 21-Oct-15 07:28:01 GMT", 1000},
      {"Wed Oct 21 07:29:00 2015", 60'000},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 0},
      {"Tue, 20 Oct 2015 07:28:00 GMT", 0},  // in the past
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"1.5", std::nullopt},
      {"5 s", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(retryAfterMillis(c.value, kNow), c.want);
  }
}

// A 503 answer with the given fields, so that the cases differ only in fields and retry number.
HttpResponse failedWith(std::vector<HttpField> fields) {
  HttpResponse response;
  response.answered = true;
  response.status = 503;
  response.fields = std::move(fields);
  return response;
}

TEST(WaitBeforeRetry, DoublesFromTheFirstWaitUnlessTheServerSaysHowLong) {
  struct Case {
    std::string name;
    std::vector<HttpField> fields;
    // Counts from 1, the first try not included.
    int retry;
    // No value means that no further try should be made, which is not the same as a wait of 0.
    std::optional<long> want;
  };
  // The usual wait is 1000 ms doubled for each retry after the first: the fifth waits 16000, and
  // the seventh would wait 64000 but stops at 30000. A wait named by the server is neither doubled
  // nor shortened: 30 seconds is taken as it is, while 31 ends the tries.
  const RetryWaits waits{.firstMillis = 1000, .longestMillis = 30'000};
  const Case cases[] = {
      {"first retry", {}, 1, 1000},
      {"second retry", {}, 2, 2000},
      {"fifth retry", {}, 5, 16'000},
      {"doubling stops at the longest wait", {}, 7, 30'000},
      {"seconds", {{"Retry-After", "3"}}, 1, 3000},
      {"seconds, on the second retry too", {{"retry-after", " 3 "}}, 2, 3000},
      {"no wait", {{"Retry-After", "0"}}, 2, 0},
      {"the longest wait", {{"Retry-After", "30"}}, 1, 30'000},
      {"longer than the longest", {{"Retry-After", "31"}}, 1, std::nullopt},
      {"far longer", {{"Retry-After", "120"}}, 1, std::nullopt},
      {"date", {{"Retry-After", "Wed, 21 Oct 2015 07:28:05 GMT"}}, 1, 5000},
      {"date too far ahead", {{"Retry-After", "Wed, 21 Oct 2015 08:00:00 GMT"}}, 1, std::nullopt},
      {"unreadable: the usual wait", {{"Retry-After", "soon"}}, 2, 2000},
      {"the first field counts", {{"Retry-After", "4"}, {"Retry-After", "120"}}, 1, 4000},
      {"other fields", {{"Content-Length", "5"}}, 1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(waitBeforeRetry(failedWith(c.fields), c.retry, waits, kNow), c.want);
  }
}

TEST(MayPassOnRetry, NoConnectionNoAnswerBusyStatusesAndCutBodies) {
  struct Case {
    int status;  // DownloadStatus
    HttpEnd end;
    long httpStatus;
    bool want;
  };
  // An HTTP error is judged by its status alone, however its body ended. With status 200, only a
  // body cut short is worth another try; one that ran out of time is not.
  const Case cases[] = {
      {kNoResponse, HttpEnd::kRefused, 0, true},
      {kNoResponse, HttpEnd::kNoAnswer, 0, true},
      {kNoResponse, HttpEnd::kCutShort, 0, false},  // part of a header came
      {kNoResponse, HttpEnd::kTimedOut, 0, false},
      {kNoResponse, HttpEnd::kFailed, 0, false},  // no host, or an address libcurl refuses
      {kHttpError, HttpEnd::kComplete, 429, true},
      {kHttpError, HttpEnd::kComplete, 500, true},
      {kHttpError, HttpEnd::kBodyRefused, 502, true},
      {kHttpError, HttpEnd::kComplete, 503, true},
      {kHttpError, HttpEnd::kCutShort, 504, true},
      {kHttpError, HttpEnd::kComplete, 404, false},
      {kHttpError, HttpEnd::kComplete, 408, false},
      {kHttpError, HttpEnd::kComplete, 501, false},
      {kHttpError, HttpEnd::kComplete, 505, false},
      {kHttpError, HttpEnd::kComplete, 302, false},
      {kBodyBroken, HttpEnd::kCutShort, 200, true},
      {kBodyBroken, HttpEnd::kTimedOut, 200, false},
      {kBodyBroken, HttpEnd::kFailed, 200, false},
      {kNoLength, HttpEnd::kBodyRefused, 200, false},
      {kNoLength, HttpEnd::kCutShort, 200, false},
      {kPageUnwritable, HttpEnd::kComplete, 200, false},
      {kNoSession, HttpEnd::kFailed, 0, false},
      {kPageStored, HttpEnd::kComplete, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(static_cast<int>(c.end)) + " " +
                 std::to_string(c.httpStatus));
    // Only the end and the HTTP status are filled in; the other members keep their defaults.
    HttpResponse response;
    response.end = c.end;
    response.status = c.httpStatus;
    EXPECT_EQ(mayPassOnRetry(c.status, response), c.want);
  }
}

}  // namespace
