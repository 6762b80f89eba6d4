// The few socket calls the loopback test server makes, over BSD sockets or Winsock: a
// listener on 127.0.0.1, accepted connections, and a stop signal that wakes every wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// Makes the socket library usable for the life of the object (Winsock needs it).
class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
};

// A listening socket on 127.0.0.1 at an ephemeral port, or kNoSocket.
SocketHandle openLoopbackListener(int* port);

// The next connection of a listener that is readable, or kNoSocket.
SocketHandle acceptConnection(SocketHandle listener);

// Bytes received into buffer: 0 at the peer's end, -1 on an error.
long receiveSome(SocketHandle connection, char* buffer, size_t size);

// Sends all bytes unless the connection fails.
void sendAll(SocketHandle connection, std::string_view bytes);

// Closes in order (the sending side ended first, so the peer reads to the end), or with a
// reset when nothing of the connection is to linger.
void closeConnection(SocketHandle connection, bool reset);

void closeSocket(SocketHandle socket);

// A clock in milliseconds that only goes forward, for the times of requests and of a
// program's forced end (program_run.h).
long monotonicMillis();

enum class Wait { kReadable, kStopped, kTimedOut };

// Once fired, wakes every wait on it for good.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool isOpen() const { return waitEnd_ != kNoSocket; }
  void fire();

  // Waits until the socket is readable, the signal fires or timeoutMillis pass (-1: no limit).
  Wait waitReadable(SocketHandle socket, int timeoutMillis = -1) const;

  // Waits until the signal fires.
  void waitFired() const;

 private:
  SocketHandle waitEnd_ = kNoSocket;  // readable once fired; never read
  SocketHandle fireEnd_ = kNoSocket;
};
