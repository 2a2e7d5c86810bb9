// A daemon of the test's own on a loopback port, for the faults Hamlib's dummies never
// show: each line received is answered by a function of the test, in as many writes as
// it returns (with `gap` between them), or not at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace test_support {

// What a Hamlib daemon answers to an extended command ("+\set_freq 145800000"): the echo
// of its long name with the arguments ("set_freq: 145800000"), the `values` lines
// ("Frequency: 145800000") and "RPRT rprt", each line ended by a line feed.
std::string ExtendedReply(const std::string& line, int rprt, const std::vector<std::string>& values = {});

class ScriptedDaemon {
 public:
  using Answer = std::function<std::vector<std::string>(const std::string& line)>;
  explicit ScriptedDaemon(Answer answer, std::chrono::milliseconds gap = std::chrono::milliseconds(0));
  ~ScriptedDaemon();
  ScriptedDaemon(const ScriptedDaemon&) = delete;
  ScriptedDaemon& operator=(const ScriptedDaemon&) = delete;

  std::uint16_t port() const { return listener_.port(); }
  std::vector<std::string> Received() const;  // every line received so far
  int connections() const { return connections_.load(); }

 private:
  void Serve();
  Answer answer_;
  std::chrono::milliseconds gap_;
  LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

}  // namespace test_support
