#include "fetch/downloads_ahead.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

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
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

PageDownload DownloadsAhead::next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (handedOut_ == requests_.size()) return {-1, ""};
  read_ = handedOut_;
  const size_t index = handedOut_++;
  if (workers_.empty()) {
    lock.unlock();
    if (!inTurnSession_) inTurnSession_.emplace(kPageUserAgent, systemProxy_);
    return fetchPage(*inTurnSession_, requests_[index].url, requests_[index].path, rules_);
  }
  changed_.notify_all();
  changed_.wait(lock, [&] { return outcomes_[index].has_value(); });
  PageDownload outcome = std::move(*outcomes_[index]);
  outcomes_[index].reset();
  return outcome;
}

bool DownloadsAhead::mayStart(size_t index) const {
  const std::optional<size_t>& before = samePageBefore_[index];
  return index < read_ + jobs_ && (!before || *before < read_);
}

void DownloadsAhead::downloadInTurn() {
  HttpSession session(kPageUserAgent, systemProxy_);
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock,
                  [&] { return stopping_ || started_ == requests_.size() || mayStart(started_); });
    if (stopping_ || started_ == requests_.size()) return;
    const size_t index = started_++;
    // The request after it may be free to start on another worker.
    changed_.notify_all();
    lock.unlock();
    PageDownload outcome = fetchPage(session, requests_[index].url, requests_[index].path, rules_);
    lock.lock();
    outcomes_[index] = std::move(outcome);
    changed_.notify_all();
  }
}
