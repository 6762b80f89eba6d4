#include "support/loopback_server.h"

#include <algorithm>

#include "support/sleep_millis.h"

namespace {

constexpr size_t kMaxRequestHeadBytes = 64 * 1024;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

}  // namespace

LoopbackServer::LoopbackServer(ReplyScript script) : script_(std::move(script)) {
  listener_ = openLoopbackListener(&port_);
  if (listener_ == kNoSocket || !stop_.isOpen()) return;
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  if (thread_.joinable()) {
    stop_.fire();
    thread_.join();
  }
  closeSocket(listener_);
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
  while (stop_.waitReadable(listener_)) {
    const SocketHandle connection = acceptConnection(listener_);
    if (connection == kNoSocket) continue;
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

void LoopbackServer::answer(SocketHandle connection) {
  std::string head;
  char buffer[4096];
  while (head.find(kHeadEnd) == std::string::npos && head.size() < kMaxRequestHeadBytes) {
    if (!stop_.waitReadable(connection)) break;
    const long n = receiveSome(connection, buffer, sizeof buffer);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  const size_t end = head.find(kHeadEnd);
  if (end == std::string::npos) {
    endWait();
    closeSocket(connection);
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
    stop_.waitFired();
  } else {
    shutdownSending(connection);
  }
  closeSocket(connection);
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
