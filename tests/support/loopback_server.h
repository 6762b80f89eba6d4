// An HTTP server on 127.0.0.1 that answers with exact, scripted bytes, for tests and
// benchmarks of the download. Each connection is served on a thread of its own: it reads the
// request head, asks the script for the reply and sends it. The script may therefore be
// called on several threads at once.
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

struct ScriptedReply {
  std::string bytes;      // sent as they are, possibly a broken response
  bool holdOpen = false;  // keep the connection open afterwards, silent, until the server stops
  int delayMillis = 0;    // waited before the reply is sent, as a slow server would
};

// Gives the reply to a request head (request line and header lines, up to the empty line).
using ReplyScript = std::function<ScriptedReply(const std::string& requestHead)>;

class LoopbackServer {
 public:
  explicit LoopbackServer(ReplyScript script);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "127.0.0.1:" + the ephemeral port it listens on.
  std::string host() const;
  int port() const { return port_; }

  // The request heads received so far, in the order they arrived.
  std::vector<std::string> requests() const;

  // The most connections that were waiting for their reply at once, each counted from its
  // acceptance until its reply goes out or it closes unanswered. A client that had no more
  // than n connections open at any time never makes it more than n.
  int peakConnections() const;

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void serve();
  void answer(SocketHandle connection);
  void endWait();  // a connection stops waiting for its reply
  void joinFinishedConnections();

  ReplyScript script_;
  SocketLibrary sockets_;
  SocketHandle listener_ = kNoSocket;
  int port_ = 0;
  StopSignal stop_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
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

// A whole 404 response with a short body.
ScriptedReply notFoundReply();
