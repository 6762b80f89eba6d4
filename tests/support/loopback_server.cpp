/*
 * One thread accepts connections and starts a further thread for each, which loops in answer: take
 * a head, record it, ask the script, send the reply, then close or go on. Request records and
 * counters are shared under mutex_, while the list of connections belongs to the accepting thread.
 * A single stop signal wakes the accepting thread and those waiting for input or holding a
 * connection silent, so the destructor can join them all.
 */
#include "support/loopback_server.h"

#include <algorithm>
#include <optional>

#include "support/sleep_millis.h"

namespace {

constexpr size_t kMaxRequestHeadBytes = 64 * 1024;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// Appends what the peer sent; false at its end of the stream or on an error.
bool receiveMore(SocketHandle connection, std::string* into) {
  char buffer[4096];
  const long n = receiveSome(connection, buffer, sizeof buffer);
  if (n <= 0) return false;
  into->append(buffer, static_cast<size_t>(n));
  return true;
}

// Takes the next request head off the bytes received so far, reading more as needed; none
// when the connection ends or stops first, or stays silent for idleMillis (-1: any time).
std::optional<std::string> nextHead(SocketHandle connection, const StopSignal& stop, int idleMillis,
                                    std::string* received) {
  while (received->find(kHeadEnd) == std::string::npos) {
    // Tested before each read, so the buffer can pass the limit by less than one 4096-byte read.
    if (received->size() >= kMaxRequestHeadBytes) return std::nullopt;
    // The idle limit holds only while nothing of the next request has come; once a head has begun,
    // the wait for its rest has no time limit.
    const int timeout = received->empty() ? idleMillis : -1;
    if (stop.waitReadable(connection, timeout) != Wait::kReadable) return std::nullopt;
    if (!receiveMore(connection, received)) return std::nullopt;
  }
  const size_t end = received->find(kHeadEnd) + kHeadEnd.size();
  std::string head = received->substr(0, end);
  // Bytes after the head stay in received, so a second request sent along with the first is found
  // by the next call without reading.
  received->erase(0, end);
  return head;
}

}  // namespace

LoopbackServer::LoopbackServer(ReplyScript script, ServerCosts costs)
    : script_(std::move(script)), costs_(costs), startMillis_(monotonicMillis()) {
  listener_ = openLoopbackListener(&port_);
  // Without a listener or a stop signal no thread starts, and the destructor then has only the
  // listener to close.
  if (listener_ == kNoSocket || !stop_.isOpen()) return;
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  if (thread_.joinable()) {
    stop_.fire();
    thread_.join();
  }
  // Closed after the join, because the accepting thread polls this socket until it ends.
  closeSocket(listener_);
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
  while (stop_.waitReadable(listener_) == Wait::kReadable) {
    const SocketHandle connection = acceptConnection(listener_);
    if (connection == kNoSocket) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
    }
    // Counted here rather than in the new thread, so a connection counts from acceptance however
    // late its thread gets to run.
    startWait();
    joinFinishedConnections();
    // The new thread keeps a reference to its element, which a list leaves in place while others
    // are added and erased.
    Connection& served = connections_.emplace_back();
    served.thread = std::thread([this, connection, &served] {
      answer(connection);
      // Set as the thread's last act, so joining a finished connection hardly blocks the accepting
      // thread.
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
  // Raised and compared under one lock: with 2 waiting and a peak of 2, a third makes both 3.
  peakWaiting_ = std::max(peakWaiting_, ++waiting_);
}

void LoopbackServer::endWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  --waiting_;
}

void LoopbackServer::answer(SocketHandle connection) {
  if (costs_.connectionMillis > 0) sleepMillis(costs_.connectionMillis);
  std::string received;
  bool waiting = true;  // counted since its acceptance
  while (true) {
    // A connection still owed its first reply may stay silent without limit; the idle close
    // applies only after a reply has gone out.
    const int idleMillis = (waiting || costs_.idleCloseMillis <= 0) ? -1 : costs_.idleCloseMillis;
    const std::optional<std::string> head = nextHead(connection, stop_, idleMillis, &received);
    if (!head) {
      // Balances the count from acceptance; on a kept connection endWait already ran before the
      // last reply.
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
    // Called without holding mutex_, so a script may itself call requests() or connections()
    // without deadlock.
    const ScriptedReply reply = script_(*head);
    if (reply.delayMillis > 0) sleepMillis(reply.delayMillis);
    // Before the first byte goes out: the client cannot have seen the reply and moved on yet.
    endWait();
    waiting = false;
    sendAll(connection, reply.bytes);
    if (reply.then == AfterReply::kKeepOpen) continue;
    if (reply.then == AfterReply::kHoldSilent) stop_.waitFired();
    closeConnection(connection, reply.then == AfterReply::kReset);
    return;
  }
}

std::string requestTarget(std::string_view requestHead) {
  const size_t from = requestHead.find(' ');
  if (from == std::string_view::npos) return "";
  const size_t to = requestHead.find(' ', from + 1);
  if (to == std::string_view::npos) return "";
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters are taken from 4.
  return std::string(requestHead.substr(from + 1, to - from - 1));
}

std::string requestedCode(std::string_view requestHead) {
  constexpr std::string_view kParameter = "StockCode=";
  const std::string target = requestTarget(requestHead);
  const size_t from = target.find(kParameter);
  if (from == std::string::npos) return "";
  const size_t at = from + kParameter.size();
  // With no '&' after the code, find gives npos and the length exceeds what is left, so substr
  // takes the rest of the target.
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
