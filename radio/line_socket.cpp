/*
 * Runs a non-blocking TCP connection whose waits go through poll, on the socket and on a wake-up
 * descriptor together. Connect must return Done before lines are exchanged; SendLine and ReadLine
 * then try the system call first and wait only when it cannot go on. What is half done stays in
 * connecting_, unsent_ and pending_, so a call that returned Woken resumes when repeated. Close
 * resets all three.
 */
#include "radio/line_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace radio {

namespace {

int MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  if (left <= 0) return 0;
  // The cap keeps the value within poll's int; callers loop, so a longer wait is made of several.
  // The cast cuts fractions off: 2.7 ms left gives 2, and with the 1 added poll waits 3.
  return left > 60000 ? 60000 : static_cast<int>(left) + 1;  // +1: never wake just before it
}

std::string ErrorText(int error) {
  if (error == ECONNREFUSED) return "connection refused";
  if (error == EHOSTUNREACH || error == ENETUNREACH) return "host not reachable";
  if (error == ECONNRESET || error == EPIPE) return "connection lost";
  return std::strerror(error);
}

}  // namespace

WakePipe::WakePipe() {
  int fds[2];
  // Both ends must be non-blocking: Drain reads until nothing is left, and Notify must not stall
  // its thread on a full pipe.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    read_ = fds[0];
    write_ = fds[1];
  }
}

WakePipe::~WakePipe() {
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

void WakePipe::Notify() {
  const char byte = 1;
  // A full pipe already wakes the reader; nothing is lost by a failed write.
  [[maybe_unused]] const ssize_t n = ::write(write_, &byte, 1);
}

void WakePipe::Drain() {
  char bytes[64];
  while (::read(read_, bytes, sizeof bytes) > 0) {
  }
}

// The byte stays in the pipe, so the caller has to Drain it, or the next wait returns at once.
// Several notifications before a Drain count as one wake-up.
bool WaitForWake(SteadyClock::time_point deadline, int wakeFd) {
  for (;;) {
    pollfd fd{wakeFd, POLLIN, 0};
    const int count = poll(&fd, 1, MillisecondsUntil(deadline));
    if (count > 0) return true;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 || SteadyClock::now() >= deadline) return false;
  }
}

LineSocket::Outcome LineSocket::WaitFor(short events, SteadyClock::time_point deadline, int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{fd_, events, 0}, {wakeFd, POLLIN, 0}};
    const int count = poll(fds, wakeFd >= 0 ? 2 : 1, MillisecondsUntil(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Outcome::Failed;
    // The wake-up goes first when both are ready. Nothing is lost by that, as poll reports the
    // socket again on the next call.
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return Outcome::Woken;
    // Errors and hang-ups set revents too, even when not asked for, so Done means only that the
    // next socket call will not have to wait; that call finds the cause.
    if (fds[0].revents != 0) return Outcome::Done;
    // Reached when poll ran out of time, which may be just the capped wait and not yet the
    // deadline.
    if (SteadyClock::now() >= deadline) return Outcome::Timeout;
  }
}

bool LineSocket::StartNext(int& lastError) {
  while (next_ < addresses_.size()) {
    // next_ moves on before the attempt, so an address that fails is not tried twice.
    const Address& a = addresses_[next_++];
    const int fd = ::socket(a.family, a.type | SOCK_NONBLOCK | SOCK_CLOEXEC, a.protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // EINPROGRESS is the usual answer of a non-blocking connect. True therefore means started, not
    // connected; Connect learns the result later.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0 || errno == EINPROGRESS) {
      fd_ = fd;
      connecting_ = true;
      return true;
    }
    lastError = errno;
    ::close(fd);
  }
  return false;
}

LineSocket::Outcome LineSocket::Connect(const Endpoint& where, SteadyClock::time_point deadline, int wakeFd,
                                        std::string& error) {
  int lastError = ECONNREFUSED;
  // Still connecting means that an earlier call was woken: the host is not resolved again, and
  // `where` is not looked at.
  if (!connecting_) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(where.port);
    if (::getaddrinfo(where.host.c_str(), port.c_str(), &hints, &found) != 0) {
      error = "unknown host " + where.host;
      return Outcome::Failed;
    }
    // The addresses are copied because the resolver's list is freed here, while later ones may be
    // needed after a refusal or in a repeated call.
    addresses_.clear();
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
      if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
      Address address;
      std::memcpy(&address.address, a->ai_addr, a->ai_addrlen);
      address.length = a->ai_addrlen;
      address.family = a->ai_family;
      address.type = a->ai_socktype;
      address.protocol = a->ai_protocol;
      addresses_.push_back(address);
    }
    ::freeaddrinfo(found);
    next_ = 0;
    if (!StartNext(lastError)) {
      error = ErrorText(lastError);
      return Outcome::Failed;
    }
  }
  for (;;) {
    const Outcome ready = WaitFor(POLLOUT, deadline, wakeFd);
    if (ready == Outcome::Woken) return ready;
    if (ready != Outcome::Done) {
      error = ready == Outcome::Timeout ? "connect timed out" : "cannot connect";
      Close();
      return ready == Outcome::Timeout ? Outcome::Timeout : Outcome::Failed;
    }
    // A socket becomes writable when its connect has ended either way; SO_ERROR tells which, with
    // 0 for success.
    int socketError = 0;
    socklen_t length = sizeof socketError;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &socketError, &length);
    if (socketError == 0) {
      connecting_ = false;
      return Outcome::Done;
    }
    // This address refused: the host's next one, if it has another.
    ::close(fd_);
    fd_ = -1;
    connecting_ = false;
    lastError = socketError;
    if (!StartNext(lastError)) {
      error = ErrorText(lastError);
      Close();
      return Outcome::Failed;
    }
  }
}

LineSocket::Outcome LineSocket::SendLine(std::string_view line, SteadyClock::time_point deadline, int wakeFd,
                                         std::string& error) {
  // A rest left by a woken call is finished first and `line` is then ignored, so the caller must
  // repeat the call with the same line, as Link::Exchange does.
  if (unsent_.empty()) unsent_ = std::string(line) + "\n";
  while (!unsent_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; otherwise SIGPIPE could end
    // the process. A send may take only part of the line, and that part is erased before the next
    // try.
    const ssize_t n = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      unsent_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      error = ErrorText(errno);
      unsent_.clear();
      return Outcome::Failed;
    }
    const Outcome ready = WaitFor(POLLOUT, deadline, wakeFd);
    if (ready == Outcome::Woken) return ready;
    if (ready == Outcome::Timeout) {
      error = "the daemon takes nothing";
      unsent_.clear();
      return ready;
    }
  }
  return Outcome::Done;
}

LineSocket::Outcome LineSocket::ReadLine(std::string& line, SteadyClock::time_point deadline, int wakeFd,
                                         std::string& error) {
  for (;;) {
    // Buffered bytes are served before the socket is read, as one recv can bring several lines:
    // "RPRT 0\r\nRP" gives "RPRT 0" and keeps "RP" for the next call.
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, end + 1);
      return Outcome::Done;
    }
    // Bounds the memory a peer can take by never ending its line. It is tested before each read of
    // up to 512 bytes, so pending_ can reach 4608.
    if (pending_.size() > 4096) {
      error = "a reply line too long";
      return Outcome::Failed;
    }
    char bytes[512];
    const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
    if (n > 0) {
      pending_.append(bytes, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      error = "closed by the daemon";
      return Outcome::Closed;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      error = ErrorText(errno);
      return Outcome::Failed;
    }
    const Outcome ready = WaitFor(POLLIN, deadline, wakeFd);
    if (ready == Outcome::Woken) return ready;
    if (ready == Outcome::Timeout) {
      error = "no answer";
      return ready;
    }
  }
}

LineSocket::Outcome LineSocket::Watch(SteadyClock::time_point deadline, int wakeFd, std::string& error) {
  const Outcome ready = WaitFor(POLLIN, deadline, wakeFd);
  if (ready != Outcome::Done) return ready;
  char bytes[512];
  // Reads straight from the socket without touching pending_, so whatever arrives during a Watch
  // never turns up in ReadLine.
  const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
  if (n == 0) {
    error = "closed by the daemon";
    return Outcome::Closed;
  }
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    error = ErrorText(errno);
    return Outcome::Failed;
  }
  return Outcome::Done;  // something unasked for: dropped
}

LineSocket::Outcome LineSocket::DropUnread(std::string& error) {
  // Half a line goes as well; otherwise it would be joined to the start of the next reply.
  pending_.clear();
  char bytes[512];
  for (;;) {
    const ssize_t n = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n > 0) continue;
    if (n == 0) {
      error = "closed by the daemon";
      return Outcome::Closed;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Outcome::Done;
    if (errno != EINTR) {
      error = ErrorText(errno);
      return Outcome::Failed;
    }
  }
}

void LineSocket::Shutdown(SteadyClock::time_point deadline) {
  if (fd_ < 0) return;
  if (!connecting_) {
    ::shutdown(fd_, SHUT_WR);
    char bytes[512];
    while (WaitFor(POLLIN, deadline, -1) == Outcome::Done) {
      const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
    }
  }
  Close();
}

// May be called repeatedly, as the destructor does after an earlier Close. The buffers are emptied
// so that no part of an old line reaches the next connection.
void LineSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connecting_ = false;
  pending_.clear();
  unsent_.clear();
}

}  // namespace radio
