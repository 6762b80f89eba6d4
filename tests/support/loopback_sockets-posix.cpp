/*
 * Implements the loopback sockets, a monotonic clock and the stop signal with POSIX calls. The
 * stop signal is a pipe: fire writes a byte that the waiting functions poll for but never read, so
 * one call wakes every present waiter and makes later waits return at once.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "support/loopback_sockets.h"

namespace {

int fdOf(SocketHandle socket) { return static_cast<int>(socket); }

}  // namespace

SocketLibrary::SocketLibrary() = default;
SocketLibrary::~SocketLibrary() = default;

SocketHandle openLoopbackListener(int* port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reports.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return listener;
}

SocketHandle acceptConnection(SocketHandle listener) {
  const int connection = accept4(fdOf(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return connection < 0 ? kNoSocket : connection;
}

long receiveSome(SocketHandle connection, char* buffer, size_t size) {
  while (true) {
    const ssize_t n = recv(fdOf(connection), buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

void sendAll(SocketHandle connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and by
    // default end the process. One send may take only part of the bytes, hence the loop.
    const ssize_t n = send(fdOf(connection), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void closeConnection(SocketHandle connection, bool reset) {
  if (reset) {
    // Lingering switched on with zero seconds makes close drop unsent data and send a reset.
    const linger abort{1, 0};
    setsockopt(fdOf(connection), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  } else {
    shutdown(fdOf(connection), SHUT_WR);
  }
  close(fdOf(connection));
}

void closeSocket(SocketHandle socket) {
  if (socket != kNoSocket) close(fdOf(socket));
}

long monotonicMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 2 s and 345,678,901 ns give 2345.
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000L;
}

StopSignal::StopSignal() {
  int ends[2];
  if (pipe(ends) != 0) return;
  waitEnd_ = ends[0];
  fireEnd_ = ends[1];
}

StopSignal::~StopSignal() {
  closeSocket(waitEnd_);
  closeSocket(fireEnd_);
}

void StopSignal::fire() {
  const char stop = 's';
  while (write(fdOf(fireEnd_), &stop, 1) < 0 && errno == EINTR) {
  }
}

Wait StopSignal::waitReadable(SocketHandle socket, int timeoutMillis) const {
  pollfd fds[2] = {{fdOf(socket), POLLIN, 0}, {fdOf(waitEnd_), POLLIN, 0}};
  while (true) {
    const int ready = poll(fds, 2, timeoutMillis);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::kStopped;
    }
    if (ready == 0) return Wait::kTimedOut;
    // Looked at first, so a stop wins over a socket that is ready at the same moment.
    if (fds[1].revents) return Wait::kStopped;
    // An error or hang-up also counts as readable; the following receive then reports it.
    if (fds[0].revents) return Wait::kReadable;
  }
}

void StopSignal::waitFired() const {
  pollfd fds[1] = {{fdOf(waitEnd_), POLLIN, 0}};
  while (poll(fds, 1, -1) < 0 && errno == EINTR) {
  }
}
