#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "support/sleep_millis.h"

namespace {

constexpr size_t kMaxRequestHeadBytes = 64 * 1024;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

long monotonicMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000L;
}

enum class Wait { kReadable, kStopped, kTimedOut };

// Waits until fd is readable, the stop pipe fires or timeoutMillis pass (-1: no time limit).
Wait waitReadable(int fd, int stopFd, int timeoutMillis = -1) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  while (true) {
    const int ready = poll(fds, 2, timeoutMillis);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::kStopped;
    }
    if (ready == 0) return Wait::kTimedOut;
    if (fds[1].revents) return Wait::kStopped;
    if (fds[0].revents) return Wait::kReadable;
  }
}

// The stop pipe is never read, so once written it wakes every connection that waits on it.
void waitForStop(int stopFd) {
  pollfd fds[1] = {{stopFd, POLLIN, 0}};
  while (poll(fds, 1, -1) < 0 && errno == EINTR) {
  }
}

// Appends what the peer sent; false at its end of the stream or on an error.
bool receiveSome(int fd, std::string* into) {
  char buffer[4096];
  while (true) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into->append(buffer, static_cast<size_t>(n));
    return true;
  }
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Closes in order, or with a reset when nothing of the connection is to linger.
void closeConnection(int fd, bool reset) {
  if (reset) {
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  } else {
    shutdown(fd, SHUT_WR);
  }
  close(fd);
}

// Takes the next request head off the bytes received so far, reading more as needed; none
// when the connection ends or stops first, or stays silent for idleMillis (-1: any time).
std::optional<std::string> nextHead(int fd, int stopFd, int idleMillis, std::string* received) {
  while (received->find(kHeadEnd) == std::string::npos) {
    if (received->size() >= kMaxRequestHeadBytes) return std::nullopt;
    const int timeout = received->empty() ? idleMillis : -1;
    if (waitReadable(fd, stopFd, timeout) != Wait::kReadable) return std::nullopt;
    if (!receiveSome(fd, received)) return std::nullopt;
  }
  const size_t end = received->find(kHeadEnd) + kHeadEnd.size();
  std::string head = received->substr(0, end);
  received->erase(0, end);
  return head;
}

}  // namespace

LoopbackServer::LoopbackServer(ReplyScript script, ServerCosts costs)
    : script_(std::move(script)), costs_(costs), startMillis_(monotonicMillis()) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || pipe(stopPipe_) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  if (thread_.joinable()) {
    const char stop = 's';
    while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<long> LoopbackServer::requestMillis() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestMillis_;
}

int LoopbackServer::connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

int LoopbackServer::peakConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peakWaiting_;
}

void LoopbackServer::serve() {
  while (waitReadable(listener_, stopPipe_[0]) == Wait::kReadable) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
    }
    startWait();
    joinFinishedConnections();
    Connection& served = connections_.emplace_back();
    served.thread = std::thread([this, connection, &served] {
      answer(connection);
      served.finished = true;
    });
  }
  for (Connection& served : connections_) served.thread.join();
}

void LoopbackServer::joinFinishedConnections() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->finished) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void LoopbackServer::startWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  peakWaiting_ = std::max(peakWaiting_, ++waiting_);
}

void LoopbackServer::endWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  --waiting_;
}

void LoopbackServer::answer(int connection) {
  if (costs_.connectionMillis > 0) sleepMillis(costs_.connectionMillis);
  std::string received;
  bool waiting = true;  // counted since its acceptance
  while (true) {
    const int idleMillis = (waiting || costs_.idleCloseMillis <= 0) ? -1 : costs_.idleCloseMillis;
    const std::optional<std::string> head =
        nextHead(connection, stopPipe_[0], idleMillis, &received);
    if (!head) {
      if (waiting) endWait();
      closeConnection(connection, false);
      return;
    }
    if (!waiting) startWait();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(*head);
      requestMillis_.push_back(monotonicMillis() - startMillis_);
    }
    const ScriptedReply reply = script_(*head);
    if (reply.delayMillis > 0) sleepMillis(reply.delayMillis);
    // Before the first byte goes out: the client cannot have seen the reply and moved on yet.
    endWait();
    waiting = false;
    sendAll(connection, reply.bytes);
    if (reply.then == AfterReply::kKeepOpen) continue;
    if (reply.then == AfterReply::kHoldSilent) waitForStop(stopPipe_[0]);
    closeConnection(connection, reply.then == AfterReply::kReset);
    return;
  }
}

std::string requestTarget(std::string_view requestHead) {
  const size_t from = requestHead.find(' ');
  if (from == std::string_view::npos) return "";
  const size_t to = requestHead.find(' ', from + 1);
  if (to == std::string_view::npos) return "";
  return std::string(requestHead.substr(from + 1, to - from - 1));
}

std::string requestedCode(std::string_view requestHead) {
  constexpr std::string_view kParameter = "StockCode=";
  const std::string target = requestTarget(requestHead);
  const size_t from = target.find(kParameter);
  if (from == std::string::npos) return "";
  const size_t at = from + kParameter.size();
  return target.substr(at, target.find('&', at) - at);
}

ScriptedReply notFoundReply() {
  return {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"};
}

ScriptedReply pageReply(std::string_view body) {
  return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nContent-Type: text/html\r\n\r\n" + std::string(body)};
}

ScriptedReply keptOpen(ScriptedReply reply) {
  reply.then = AfterReply::kKeepOpen;
  return reply;
}
