// An HTTP server on 127.0.0.1 that answers with exact, scripted bytes, for tests and
// benchmarks of the download. A thread serves one connection at a time: it reads the
// request head, asks the script for the reply and sends it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct ScriptedReply {
  std::string bytes;      // sent as they are, possibly a broken response
  bool holdOpen = false;  // keep the connection open afterwards, silent, until the server stops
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

  // The request heads received so far, in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(int connection, std::vector<int>& held);

  ReplyScript script_;
  int listener_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// The request target of a request head: "/stock/main.asp?StockCode=600000&Flag=7".
std::string requestTarget(std::string_view requestHead);

// A whole 200 response with a Content-Length, closing the connection.
ScriptedReply pageReply(std::string_view body);
