// A TCP connection that speaks in lines, with every wait bounded by a deadline and
// cut short by a wake-up pipe, so that the link's thread never hangs on a daemon.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>

#include "radio/commands.h"
#include "radio/endpoint.h"

namespace radio {

// A pipe another thread writes a byte into to wake a waiting one.
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  void Notify();  // safe from any thread
  void Drain();   // takes every byte written so far
  int fd() const { return read_; }

 private:
  int read_ = -1, write_ = -1;
};

// Waits until `deadline`, or until `wakeFd` is readable: then true.
bool WaitForWake(SteadyClock::time_point deadline, int wakeFd);

class LineSocket {
 public:
  enum class Outcome { Done, Woken, Timeout, Closed, Failed };

  LineSocket() = default;
  ~LineSocket() { Close(); }
  LineSocket(const LineSocket&) = delete;
  LineSocket& operator=(const LineSocket&) = delete;

  // Each call waits until `deadline` at most, and returns Woken as soon as `wakeFd`
  // (-1: none) is readable; it may then be called again to go on where it stopped.
  // `error` says what went wrong for Failed, Closed and Timeout.

  // Resolves the host and connects to the first of its addresses that takes the
  // connection (localhost may be ::1 and 127.0.0.1, a daemon listen on one of them).
  Outcome Connect(const Endpoint& where, SteadyClock::time_point deadline, int wakeFd, std::string& error);
  // Sends `line` and a line feed.
  Outcome SendLine(std::string_view line, SteadyClock::time_point deadline, int wakeFd, std::string& error);
  // One line of the reply, without its line end.
  Outcome ReadLine(std::string& line, SteadyClock::time_point deadline, int wakeFd, std::string& error);
  // Waits, sending nothing, until the daemon closes the connection or sends something
  // (Closed or Failed; a stray line is read and dropped: Done), the deadline (Timeout)
  // or the wake-up (Woken).
  Outcome Watch(SteadyClock::time_point deadline, int wakeFd, std::string& error);

  // Drops every line received but not yet read, and whatever has arrived unread, without
  // waiting (before a command, so that its reply is not met by an old one). Closed or
  // Failed when the daemon has gone meanwhile, else Done.
  Outcome DropUnread(std::string& error);

  // Says goodbye: ends the sending side and reads what the daemon still sends until it
  // closes its side or `deadline`; then closes.
  void Shutdown(SteadyClock::time_point deadline);
  void Close();
  bool open() const { return fd_ >= 0; }

 private:
  // Polls the socket for `events` and the wake-up: Done when the socket is ready.
  Outcome WaitFor(short events, SteadyClock::time_point deadline, int wakeFd);

  // Starts a connection to the next address not yet tried; false when none is left.
  bool StartNext(int& lastError);

  int fd_ = -1;
  bool connecting_ = false;  // a connect is under way on fd_
  struct Address {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0, type = 0, protocol = 0;
  };
  std::vector<Address> addresses_;  // of the host being connected to
  std::size_t next_ = 0;            // the next of them to try
  std::string pending_;      // bytes of the reply not yet given out as lines
  std::string unsent_;       // the rest of a line SendLine has not finished
};

}  // namespace radio
