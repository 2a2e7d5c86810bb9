/*
 * Runs one of Hamlib's daemons as a child process on a loopback port, and a fake daemon on a
 * thread of the test process, so that tests can talk to either over TCP. The child's output goes
 * to a log file; the getters for positions and frequencies parse that file afresh at each call and
 * keep nothing. The fake's received lines are shared between its thread and the test, under a
 * mutex. AskDaemon and the fake split the byte stream into lines with the same reader.
 */
#include "tests/support/hamlib_daemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"

namespace test_support {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads one line from fd, waiting at most `ms` for each piece.
bool ReadLine(int fd, std::string& buffer, std::string& line, int ms) {
  // The buffer is searched before the socket is polled: a piece "a\nb\n" gives "a" now and "b" on
  // the next call without another read. Bytes after the newline stay in `buffer`, so one
  // connection needs the same buffer on every call.
  for (;;) {
    const std::size_t end = buffer.find('\n');
    if (end != std::string::npos) {
      line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char bytes[512];
    const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
    if (n <= 0) return false;
    buffer.append(bytes, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Binding to port 0 makes the kernel pick a port, which getsockname then reads back. The socket
  // is closed before the return, so that the caller can bind the port itself.
  sockaddr_in a = Loopback(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return ntohs(a.sin_port);
}

// rigctld now and then drops a new connection unanswered while it serves another;
// the question is then asked again, a few times.
std::vector<std::string> AskDaemon(std::uint16_t port, const std::string& command, int lines) {
  std::vector<std::string> out;
  // One reply line is enough to end the attempts, so a short answer is returned as it is. A
  // refused connection uses up an attempt too. With a daemon that accepts but stays silent this
  // takes 5 waits of 2 s and 4 pauses of 100 ms, about 10.4 s.
  for (int attempt = 0; attempt < 5 && out.empty(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fd = ConnectTo(port);
    if (fd < 0) continue;
    const std::string text = command + "\n";
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string buffer, line;
    while (static_cast<int>(out.size()) < lines && ReadLine(fd, buffer, line, 2000)) out.push_back(line);
    ::close(fd);
  }
  return out;
}

HamlibDaemon::HamlibDaemon(const std::string& program, std::filesystem::path log, std::uint16_t port,
                           const std::vector<std::string>& arguments)
    : port_(port == 0 ? FreePort() : port), log_(std::move(log)) {
  const std::string path = "/usr/bin/" + program;
  // Checked before the fork, so that pid_ stays -1: running() is then false and the destructor has
  // nothing to stop.
  if (::access(path.c_str(), X_OK) != 0) {
    ADD_FAILURE() << path << " is missing: scripts/deps.sh installs libhamlib-utils";
    return;
  }
  const std::string portText = std::to_string(port_);
  // These pointers lead into `program`, `portText` and `arguments`, which must stay alive and
  // unchanged until the child has called execv.
  std::vector<const char*> argv = {program.c_str(), "-m", "1", "-T", "127.0.0.1", "-t", portText.c_str(), "-vvvv"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed by its time limit leaves no daemon
    // O_TRUNC makes the getters see this run only. O_CLOEXEC closes the original descriptor at the
    // exec, while the copies made by dup2 lack that flag and stay open in the daemon.
    const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(path.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  const bool up = Eventually([&] {
    const int fd = ConnectTo(port_);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  });
  // pid_ stays set here, so the destructor still ends a child that runs without listening.
  if (!up) ADD_FAILURE() << program << " does not listen on port " << port_;
}

HamlibDaemon::~HamlibDaemon() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void HamlibDaemon::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Once reaped, the pid may be given to another process; -1 keeps the destructor and a second
  // Kill from signalling it.
  pid_ = -1;
}

std::string HamlibDaemon::Log() const { return ReadFile(log_); }

std::vector<std::pair<double, double>> HamlibDaemon::PositionsSet() const {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(Log());
  std::string line;
  const std::string key = "rot_set_position called az=";
  while (std::getline(in, line)) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    double az = 0, el = 0;
    // Scanning starts right after "az=", so "az=180.0 el=45.0" gives (180, 45). A line cut off
    // before the elevation converts one value only and is skipped.
    if (std::sscanf(line.c_str() + at + key.size(), "%lf el=%lf", &az, &el) == 2) out.emplace_back(az, el);
  }
  return out;
}

namespace {

std::vector<double> LoggedValues(const std::string& log, const std::string& lineKey, const std::string& valueKey) {
  std::vector<double> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(lineKey);
    if (at == std::string::npos) continue;
    // The search starts behind the line key, so an earlier match in the line's prefix is not
    // taken. The leading space in " freq=" keeps it from matching inside "tx_freq=".
    const std::size_t value = line.find(valueKey, at + lineKey.size());
    double hz = 0;
    if (value != std::string::npos && std::sscanf(line.c_str() + value + valueKey.size(), "%lf", &hz) == 1)
      out.push_back(hz);
  }
  return out;
}

}  // namespace

std::vector<double> HamlibDaemon::ReceiveSet() const { return LoggedValues(Log(), "rig_set_freq called ", " freq="); }

std::vector<double> HamlibDaemon::TransmitSet() const {
  return LoggedValues(Log(), "rig_set_split_freq called ", " tx_freq=");
}

FakeDaemon::FakeDaemon(std::string reply, std::chrono::milliseconds delay)
    : reply_(std::move(reply)), delay_(delay) {
  thread_ = std::thread([this] { Serve(); });
}

FakeDaemon::~FakeDaemon() {
  // The flag must be set before the join, or Serve would never return. Its waits are cut into
  // pieces of 5 or 20 ms so that it sees the flag soon.
  stop_ = true;
  thread_.join();
}

std::vector<std::string> FakeDaemon::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// One client at a time: each line is answered after the delay, unless the client has
// gone or the fake is being stopped.
void FakeDaemon::Serve() {
  while (!stop_) {
    const int client = listener_.Accept(20);
    if (client < 0) continue;
    ++connections_;
    std::string buffer, line;
    while (!stop_) {
      if (!ReadLine(client, buffer, line, 20)) {
        // ReadLine also returns false when the client is merely quiet or has sent half a line.
        // Only a readable socket whose peek yields no byte counts as closed; MSG_PEEK leaves a
        // real byte in place for the next ReadLine.
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 0) > 0) {  // readable but no line: closed
          char byte;
          if (::recv(client, &byte, 1, MSG_PEEK) <= 0) break;
        }
        continue;
      }
      {
        // The line is recorded before the delay, so a test can see it while the answer is still
        // due. The lock ends with this block, so Received() does not wait out the delay.
        std::lock_guard lock(mutex_);
        received_.push_back(line);
      }
      const auto due = std::chrono::steady_clock::now() + delay_;
      while (!stop_ && std::chrono::steady_clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::string text = reply_ + "\n";
      ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }
}

}  // namespace test_support
