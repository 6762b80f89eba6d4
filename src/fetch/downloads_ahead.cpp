/*
 * Worker threads take requests in order and put each outcome in its own slot, from which next()
 * hands them out in the same order. Both sides share the slots and the counters started_,
 * handedOut_ and read_ under mutex_, while the downloads themselves run with it released. Each
 * call of next() marks the page before as read, which is what lets further downloads begin. When
 * no thread could be started, next() downloads each page itself.
 */
#include "fetch/downloads_ahead.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

// For the paths a, b, a, a this gives none, none, 0, 2: each request points to the nearest earlier
// one for its file.
std::vector<std::optional<size_t>> samePageBefore(const std::vector<PageRequest>& requests) {
  std::vector<std::optional<size_t>> before(requests.size());
  std::unordered_map<std::string, size_t> lastFor;
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto [last, isFirst] = lastFor.try_emplace(requests[i].path, i);
    if (!isFirst) {
      before[i] = last->second;
      last->second = i;
    }
  }
  return before;
}

}  // namespace

DownloadsAhead::DownloadsAhead(std::vector<PageRequest> requests, int jobs,
                               const DownloadRules& rules, std::optional<ProxySetting> systemProxy)
    : requests_(std::move(requests)),
      rules_(rules),
      systemProxy_(std::move(systemProxy)),
      jobs_(static_cast<size_t>(std::max(jobs, 1))),
      samePageBefore_(samePageBefore(requests_)),
      outcomes_(requests_.size()) {
  // The threads start in the body, once the members they use are set up; more threads than
  // requests would have nothing to do.
  const size_t workers = std::min(jobs_, requests_.size());
  for (size_t i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back([this] { downloadInTurn(); });
    } catch (const std::system_error&) {
      break;  // the system's thread limit: fewer workers, or none and next() downloads
    }
  }
}

DownloadsAhead::~DownloadsAhead() {
  {
    // Set under the mutex, so a worker between testing the condition and falling asleep cannot
    // miss it.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  mayStart_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

PageDownload DownloadsAhead::next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (handedOut_ == requests_.size()) return {-1, ""};
  // Taken before handedOut_ grows, so the page given out by this call does not yet count as read.
  read_ = handedOut_;
  const size_t index = handedOut_++;
  if (workers_.empty()) {
    lock.unlock();
    if (!inTurnSession_) inTurnSession_.emplace(kPageUserAgent, systemProxy_);
    return fetchPage(*inTurnSession_, requests_[index].url, requests_[index].path, rules_);
  }
  // The page handed out before is read now: that makes room for one more download, or lets
  // a later download of the same file begin. One worker is woken for it (and wakes another if
  // one more may begin), with the lock released so that it does not at once wait for it.
  bool wake = nextMayStart();
  if (!outcomes_[index]) {
    // Set before the lock is released: a worker that ends this download in the gap stores the
    // outcome first, and the wait below then returns at once.
    awaited_ = index;
    if (wake) {
      lock.unlock();
      mayStart_.notify_one();
      lock.lock();
      wake = false;
    }
    ended_.wait(lock, [&] { return outcomes_[index].has_value(); });
    awaited_.reset();
  }
  PageDownload outcome = std::move(*outcomes_[index]);
  outcomes_[index].reset();
  lock.unlock();
  if (wake) mayStart_.notify_one();
  return outcome;
}

bool DownloadsAhead::nextHasEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return handedOut_ < outcomes_.size() && outcomes_[handedOut_].has_value();
}

bool DownloadsAhead::nextMayStart() const {
  if (started_ == requests_.size()) return false;
  const std::optional<size_t>& before = samePageBefore_[started_];
  // With 8 jobs and read_ at 0, requests 0 to 7 may start; request 8 must wait until read_ is 1.
  // Only the first unstarted request is considered, so one held back by its file also holds back
  // those after it.
  return started_ < read_ + jobs_ && (!before || *before < read_);
}

void DownloadsAhead::downloadInTurn() {
  HttpSession session(kPageUserAgent, systemProxy_);
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    // The condition is tested before sleeping, so room made while this worker was downloading is
    // not missed.
    mayStart_.wait(lock, [&] { return stopping_ || nextMayStart(); });
    if (stopping_) return;
    const size_t index = started_++;
    const bool anotherMayStart = nextMayStart();
    lock.unlock();
    if (anotherMayStart) mayStart_.notify_one();
    PageDownload outcome = fetchPage(session, requests_[index].url, requests_[index].path, rules_);
    lock.lock();
    outcomes_[index] = std::move(outcome);
    if (awaited_ == index) {
      lock.unlock();
      ended_.notify_one();
      lock.lock();
    }
  }
}
