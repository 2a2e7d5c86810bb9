#include "tests/support/scripted_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

std::string ExtendedReply(const std::string& line, int rprt, const std::vector<std::string>& values) {
  std::string command = line;
  if (!command.empty() && command[0] == '+') command.erase(0, 1);
  if (!command.empty() && command[0] == '\\') command.erase(0, 1);
  const std::size_t blank = command.find(' ');
  std::string text = blank == std::string::npos ? command + ":\n" : command.substr(0, blank) + ":" + command.substr(blank) + "\n";
  for (const std::string& v : values) text += v + "\n";
  return text + "RPRT " + std::to_string(rprt) + "\n";
}

ScriptedDaemon::ScriptedDaemon(Answer answer, std::chrono::milliseconds gap) : answer_(std::move(answer)), gap_(gap) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener_, 4);
  socklen_t length = sizeof a;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedDaemon::~ScriptedDaemon() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::vector<std::string> ScriptedDaemon::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// One client at a time, as the daemons serve the tracker.
void ScriptedDaemon::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    std::string buffer;
    bool open = true;
    while (!stop_ && open) {
      const std::size_t end = buffer.find('\n');
      if (end == std::string::npos) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 20) <= 0) continue;
        char bytes[512];
        const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
        if (n <= 0) open = false;
        else buffer.append(bytes, static_cast<std::size_t>(n));
        continue;
      }
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      {
        std::lock_guard lock(mutex_);
        received_.push_back(line);
      }
      bool first = true;
      for (const std::string& chunk : answer_(line)) {
        if (!first) std::this_thread::sleep_for(gap_);
        first = false;
        ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      }
    }
    ::close(client);
  }
}

}  // namespace test_support
