#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/sleep_millis.h"

namespace {

constexpr size_t kMaxRequestHeadBytes = 64 * 1024;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// Waits until fd is readable or the stop pipe fires; false on stop.
bool waitReadable(int fd, int stopFd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

// The stop pipe is never read, so once written it wakes every connection that waits on it.
void waitForStop(int stopFd) {
  pollfd fds[1] = {{stopFd, POLLIN, 0}};
  while (poll(fds, 1, -1) < 0 && errno == EINTR) {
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

}  // namespace

LoopbackServer::LoopbackServer(ReplyScript script) : script_(std::move(script)) {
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

int LoopbackServer::peakConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peakWaiting_;
}

void LoopbackServer::serve() {
  while (waitReadable(listener_, stopPipe_[0])) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      peakWaiting_ = std::max(peakWaiting_, ++waiting_);
    }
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

void LoopbackServer::endWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  --waiting_;
}

void LoopbackServer::answer(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find(kHeadEnd) == std::string::npos && head.size() < kMaxRequestHeadBytes) {
    if (!waitReadable(connection, stopPipe_[0])) break;
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  const size_t end = head.find(kHeadEnd);
  if (end == std::string::npos) {
    endWait();
    close(connection);
    return;
  }
  head.resize(end + kHeadEnd.size());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(head);
  }
  const ScriptedReply reply = script_(head);
  if (reply.delayMillis > 0) sleepMillis(reply.delayMillis);
  // Before the first byte goes out: the client cannot have seen the reply and moved on yet.
  endWait();
  sendAll(connection, reply.bytes);
  if (reply.holdOpen) {
    waitForStop(stopPipe_[0]);
  } else {
    shutdown(connection, SHUT_WR);
  }
  close(connection);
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
