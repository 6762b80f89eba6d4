// An HTTP server on 127.0.0.1 that answers with exact, scripted bytes, for tests and
// benchmarks of the download. Each connection is served on a thread of its own: it reads a
// request head, asks the script for the reply, sends it and, when the reply says so, reads
// the next request on the same connection. The script may be called on several threads at
// once.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/loopback_sockets.h"

// What the server does with the connection once a reply has gone out.
enum class AfterReply {
  kClose,       // shuts it down in order: the client reads to the end, then the close
  kKeepOpen,    // waits for the next request on it, as an HTTP/1.1 server does
  kHoldSilent,  // keeps it open and says nothing more until the server stops
  kReset,       // aborts it: the client's next read fails with a reset
};

struct ScriptedReply {
  std::string bytes;  // sent as they are, possibly a broken response
  AfterReply then = AfterReply::kClose;
  int delayMillis = 0;  // waited before the reply is sent, as a slow server would
};

// Gives the reply to a request head (request line and header lines, up to the empty line).
using ReplyScript = std::function<ScriptedReply(const std::string& requestHead)>;

struct ServerCosts {
  int connectionMillis = 0;  // waited after accepting a connection, before reading from it
  int idleCloseMillis = 0;   // a kept connection without a request for this long is closed
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ReplyScript script, ServerCosts costs = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "127.0.0.1:" + the ephemeral port it listens on.
  std::string host() const;
  int port() const { return port_; }

  // The request heads received so far, in the order they arrived.
  std::vector<std::string> requests() const;

  // For each request of requests(), when its head had arrived: milliseconds since the server
  // started.
  std::vector<long> requestMillis() const;

  // The connections accepted so far.
  int connections() const;

  // The most connections that were waiting for their reply at once, each counted from its
  // acceptance, or from the arrival of a further request on it, until its reply goes out or
  // it closes unanswered. A client that had no more than n connections open at any time never
  // makes it more than n.
  int peakConnections() const;

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void serve();
  void answer(SocketHandle connection);
  void startWait();  // a connection waits for its reply
  void endWait();    // it stops waiting
  void joinFinishedConnections();

  ReplyScript script_;
  const ServerCosts costs_;
  long startMillis_ = 0;
  SocketLibrary sockets_;
  SocketHandle listener_ = kNoSocket;
  int port_ = 0;
  StopSignal stop_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<long> requestMillis_;
  int accepted_ = 0;
  int waiting_ = 0;
  int peakWaiting_ = 0;
  std::list<Connection> connections_;  // of the accepting thread only
  std::thread thread_;
};

// The request target of a request head: "/stock/main.asp?StockCode=600000&Flag=7".
std::string requestTarget(std::string_view requestHead);

// The stock code a page request asks for: "600000" for "...?StockCode=600000&Flag=7".
std::string requestedCode(std::string_view requestHead);

// A whole 200 response with a Content-Length, closing the connection.
ScriptedReply pageReply(std::string_view body);

// The same reply, with the connection kept for the next request.
ScriptedReply keptOpen(ScriptedReply reply);

// A whole 404 response with a short body.
ScriptedReply notFoundReply();
