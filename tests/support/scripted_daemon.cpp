/*
 * A background thread takes clients in turn, cuts their bytes into lines, logs each line and sends
 * back the chunks the test's function returns. A mutex guards the log, which the test's thread
 * reads. Waits for a client or for bytes last 20 ms at most, so the thread soon sees the
 * destructor's stop flag and can be joined.
 */
#include "tests/support/scripted_daemon.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

// "+\set_freq 145800000" loses "+", then "\", and is split at blank 8 into "set_freq: 145800000";
// a command without arguments gets just the colon.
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
  thread_ = std::thread([this] { Serve(); });
}

ScriptedDaemon::~ScriptedDaemon() {
  stop_ = true;
  thread_.join();
}

std::vector<std::string> ScriptedDaemon::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// One client at a time, as the daemons serve the tracker.
void ScriptedDaemon::Serve() {
  while (!stop_) {
    const int client = listener_.Accept(20);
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
      // One read may bring several lines or part of one; the rest stays in the buffer.
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      {
        // Logged before answering, so a test that has its reply finds the line in Received().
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
