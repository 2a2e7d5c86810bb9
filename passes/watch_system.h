// The watch's clock and command on the real system: the suite's clock (the computer's
// clock, moved by ORBIT_CLOCK's offset) waited on with a timer that the kernel cancels
// when the clock is set, Ctrl-C and SIGTERM taken as events of the same wait; the
// user's command started by /bin/sh -c with the pass only in its environment, never in
// its text.
#pragma once

#include <ostream>
#include <string>

#include "passes/watch.h"

namespace passes {

class SystemWatchClock : public WatchClock {
 public:
  // `offset`: the suite's clock less the computer's, seconds. Blocks SIGINT, SIGTERM and
  // SIGCHLD for the watch's own wait.
  explicit SystemWatchClock(double offset);
  ~SystemWatchClock() override;
  SystemWatchClock(const SystemWatchClock&) = delete;
  SystemWatchClock& operator=(const SystemWatchClock&) = delete;

  double Now() override;
  Wake WaitUntil(double instant) override;
  // False when the timer or the signals could not be set up (`problem` says why).
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // Called for each ended child while waiting.
  void OnChildEnded(std::function<void()> reap) { reap_ = std::move(reap); }

 private:
  double offset_;
  int timer_ = -1;
  int signals_ = -1;
  std::string problem_;
  std::function<void()> reap_;
};

class ShellCommandRunner : public CommandRunner {
 public:
  explicit ShellCommandRunner(std::ostream& err) : err_(err) {}
  void Start(const std::string& command, const Environment& environment) override;
  // Collects the commands that have ended and names those that failed.
  void Reap();

 private:
  std::ostream& err_;
};

}  // namespace passes
