/*
 * Implements the test server's socket calls over Winsock, with a stop signal made of two connected
 * sockets. SocketHandle values are cast to SOCKET at each call and INVALID_SOCKET comes back as
 * kNoSocket, so callers test for a single failure value. A SocketLibrary has to exist before a
 * socket is opened, since Winsock refuses sockets until WSAStartup has run. StopSignal builds its
 * pair with the same listener and accept functions, and the byte it sends stays unread, so later
 * waits still see it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "support/loopback_sockets.h"

namespace {

// Winsock takes lengths as int, so larger sizes are split: sending 3 MiB takes at least three
// calls.
constexpr int kMaxChunk = 1 << 20;

SOCKET socketOf(SocketHandle socket) { return static_cast<SOCKET>(socket); }

SocketHandle handleOf(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(socket);
}

// Not inherited: a program that the tests start must not hold the server's connections open.
SOCKET newStreamSocket() {
  return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

sockaddr_in loopbackAddress(u_short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

}  // namespace

SocketLibrary::SocketLibrary() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

SocketLibrary::~SocketLibrary() { WSACleanup(); }

SocketHandle openLoopbackListener(int* port) {
  const SOCKET listener = newStreamSocket();
  if (listener == INVALID_SOCKET) return kNoSocket;
  sockaddr_in address = loopbackAddress(0);
  int length = sizeof address;
  // Binding to port 0 lets the system choose a free port, which getsockname then writes into
  // address.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return handleOf(listener);
}

SocketHandle acceptConnection(SocketHandle listener) {
  const SOCKET connection = accept(socketOf(listener), nullptr, nullptr);
  if (connection != INVALID_SOCKET) {
    SetHandleInformation(reinterpret_cast<HANDLE>(connection), HANDLE_FLAG_INHERIT, 0);
  }
  return handleOf(connection);
}

long receiveSome(SocketHandle connection, char* buffer, size_t size) {
  const int chunk = size < static_cast<size_t>(kMaxChunk) ? static_cast<int>(size) : kMaxChunk;
  return recv(socketOf(connection), buffer, chunk, 0);
}

void sendAll(SocketHandle connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const int chunk =
        bytes.size() < static_cast<size_t>(kMaxChunk) ? static_cast<int>(bytes.size()) : kMaxChunk;
    const int n = send(socketOf(connection), bytes.data(), chunk, 0);
    if (n <= 0) return;
    // send may take fewer bytes than offered, so the view moves on only by what was taken.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void closeConnection(SocketHandle connection, bool reset) {
  if (reset) {
    // Lingering switched on with a time of zero makes closesocket drop unsent data and reset the
    // connection.
    const linger abort{1, 0};
    setsockopt(socketOf(connection), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
  } else {
    shutdown(socketOf(connection), SD_SEND);
  }
  closesocket(socketOf(connection));
}

void closeSocket(SocketHandle socket) {
  if (socket != kNoSocket) closesocket(socketOf(socket));
}

long monotonicMillis() { return static_cast<long>(GetTickCount64()); }

// Winsock has no pipe that a poll can wait on: the signal is a connected pair of sockets.
StopSignal::StopSignal() {
  int port = 0;
  const SocketHandle listener = openLoopbackListener(&port);
  if (listener == kNoSocket) return;
  const SOCKET fireEnd = newStreamSocket();
  sockaddr_in address = loopbackAddress(static_cast<u_short>(port));
  // The connection completes in the listener's queue, so one thread can connect first and accept
  // afterwards.
  if (fireEnd != INVALID_SOCKET &&
      connect(fireEnd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const SocketHandle waitEnd = acceptConnection(listener);
    if (waitEnd != kNoSocket) {
      waitEnd_ = waitEnd;
      fireEnd_ = handleOf(fireEnd);
    }
  }
  // fireEnd_ is set only together with waitEnd_; otherwise the socket has no owner yet and is
  // closed here.
  if (fireEnd_ == kNoSocket && fireEnd != INVALID_SOCKET) closesocket(fireEnd);
  closeSocket(listener);
}

StopSignal::~StopSignal() {
  closeSocket(waitEnd_);
  closeSocket(fireEnd_);
}

void StopSignal::fire() { sendAll(fireEnd_, "s"); }

Wait StopSignal::waitReadable(SocketHandle socket, int timeoutMillis) const {
  WSAPOLLFD fds[2] = {{socketOf(socket), POLLRDNORM, 0}, {socketOf(waitEnd_), POLLRDNORM, 0}};
  while (true) {
    const int ready = WSAPoll(fds, 2, timeoutMillis);
    if (ready < 0) return Wait::kStopped;
    if (ready == 0) return Wait::kTimedOut;
    // Looked at before the socket, so a fired signal wins when both are ready.
    if (fds[1].revents) return Wait::kStopped;
    if (fds[0].revents) return Wait::kReadable;
  }
}

void StopSignal::waitFired() const {
  WSAPOLLFD fds[1] = {{socketOf(waitEnd_), POLLRDNORM, 0}};
  WSAPoll(fds, 1, -1);
}
