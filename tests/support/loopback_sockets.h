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

// Ends the sending side, so the peer reads the end of the stream.
void shutdownSending(SocketHandle connection);

void closeSocket(SocketHandle socket);

// Once fired, wakes every wait on it for good.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool isOpen() const { return waitEnd_ != kNoSocket; }
  void fire();

  // Waits until the socket is readable (true) or the signal fires (false).
  bool waitReadable(SocketHandle socket) const;

  // Waits until the signal fires.
  void waitFired() const;

 private:
  SocketHandle waitEnd_ = kNoSocket;  // readable once fired; never read
  SocketHandle fireEnd_ = kNoSocket;
};
