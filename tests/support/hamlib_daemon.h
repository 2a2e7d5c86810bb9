// Hamlib's dummy daemons (rotctld -m 1, rigctld -m 1) and a fake one, started by a test
// on a free loopback port and stopped with it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace test_support {

// A loopback port nobody listens on at this moment.
std::uint16_t FreePort();

// Connects to 127.0.0.1:port, sends `command` and returns the first `lines` reply lines
// (fewer when the daemon closes or is silent for two seconds).
std::vector<std::string> AskDaemon(std::uint16_t port, const std::string& command, int lines);

class HamlibDaemon {
 public:
  // Starts `program` ("rotctld" or "rigctld", from /usr/bin) with model 1, -vvvv and
  // `arguments` (such as "--set-conf=min_az=0,max_az=360"), its messages going to `log`,
  // on `port` (0: a free one), and waits until it accepts connections. Fails the test
  // when it does not.
  HamlibDaemon(const std::string& program, std::filesystem::path log, std::uint16_t port = 0,
               const std::vector<std::string>& arguments = {});
  ~HamlibDaemon();  // stops it
  HamlibDaemon(const HamlibDaemon&) = delete;
  HamlibDaemon& operator=(const HamlibDaemon&) = delete;

  std::uint16_t port() const { return port_; }
  bool running() const { return pid_ > 0; }
  void Kill();  // SIGKILL, as a daemon that dies
  std::string Log() const;
  // The values of every "rot_set_position called az=A el=E" line of a rotctld log.
  std::vector<std::pair<double, double>> PositionsSet() const;
  // The frequencies of every "rig_set_freq called ... freq=F" line of a rigctld log (the
  // receive frequency set, by anyone), and of every "rig_set_split_freq ... tx_freq=F".
  std::vector<double> ReceiveSet() const;
  std::vector<double> TransmitSet() const;

 private:
  int pid_ = -1;
  std::uint16_t port_ = 0;
  std::filesystem::path log_;
};

// A daemon of our own: takes lines, and answers each with `reply` after `delay`.
class FakeDaemon {
 public:
  FakeDaemon(std::string reply, std::chrono::milliseconds delay);
  ~FakeDaemon();
  std::uint16_t port() const { return listener_.port(); }
  std::vector<std::string> Received() const;  // every line received so far
  int connections() const { return connections_.load(); }

 private:
  void Serve();
  LoopbackListener listener_;
  std::string reply_;
  std::chrono::milliseconds delay_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

// Waits up to `limit` for `done` to hold, looking every 10 ms.
template <class Done>
bool Eventually(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
