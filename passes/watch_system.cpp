/*
 * Runs the watch's clock and its commands on Linux timer and signal descriptors and on
 * posix_spawn. The constructor blocks SIGINT, SIGTERM and SIGCHLD so that they can be read from a
 * descriptor, and WaitUntil polls it together with an absolute timer; a deadline, a set clock, a
 * request to end and a finished child thus all arrive in one place. Commands run on unattended,
 * and Reap collects the finished ones without blocking.
 */
#include "passes/watch_system.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

extern char** environ;

namespace passes {

namespace {

sigset_t WatchSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGCHLD);
  return set;
}

double RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

SystemWatchClock::SystemWatchClock(double offset) : offset_(offset) {
  const sigset_t set = WatchSignals();
  // Blocking comes first: a signal left unblocked would take its ordinary action instead of
  // waiting to be read. `problem_` keeps the first error.
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) problem_ = std::strerror(errno);
  signals_ = signalfd(-1, &set, SFD_CLOEXEC);
  timer_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
  if (problem_.empty() && (signals_ < 0 || timer_ < 0)) problem_ = std::strerror(errno);
}

SystemWatchClock::~SystemWatchClock() {
  if (timer_ >= 0) close(timer_);
  if (signals_ >= 0) close(signals_);
  const sigset_t set = WatchSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

double SystemWatchClock::Now() { return RealNow() + offset_; }

WatchClock::Wake SystemWatchClock::WaitUntil(double instant) {
  // The deadline on the computer's clock; a timer set with TFD_TIMER_CANCEL_ON_SET ends
  // with ECANCELED when the clock is set, and fires at once when the deadline has gone.
  double real = instant - offset_;
  // An instant at or before the epoch becomes the smallest positive time, which has already gone,
  // so the timer fires at once.
  if (!(real > 0)) real = 1e-9;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(std::floor(real));
  when.it_value.tv_nsec = static_cast<long>((real - std::floor(real)) * 1e9);
  // A timer value of all zeros would disarm the timer, and the poll would then never see a
  // deadline.
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  // Arming can itself fail with ECANCELED after the clock was set; the caller then reads the clock
  // and waits anew.
  if (timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0)
    return Wake::ClockSet;
  for (;;) {
    pollfd fds[2] = {{signals_, POLLIN, 0}, {timer_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Wake::Interrupted;
    }
    // Signals are looked at before the timer, so a request to end wins over a deadline reached at
    // the same moment. A finished child does not end the wait.
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGCHLD) {
          if (reap_) reap_();
        } else {
          return Wake::Interrupted;
        }
      }
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t expirations = 0;
      if (read(timer_, &expirations, sizeof expirations) < 0 && errno == ECANCELED) return Wake::ClockSet;
      return Wake::Reached;
    }
  }
}

void ShellCommandRunner::Start(const std::string& command, const Environment& environment) {
  // The watch's own environment without the names the pass sets, then the pass.
  std::vector<std::string> entries;
  // Inherited entries with the same name are dropped, since with duplicates it would be up to the
  // command which value it finds.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : environment) replaced = replaced || key == name;
    if (!replaced) entries.push_back(entry);
  }
  for (const auto& [key, value] : environment) entries.push_back(std::string(key).append("=").append(value));
  std::vector<char*> envp;
  // The pointers lead into `entries`, so they are taken only after its last push_back, which could
  // have moved the strings.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string shell = "/bin/sh", dashC = "-c", text = command;
  char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};

  // The command gets the signals the watch blocks for itself back, and their defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults = WatchSignals();
  sigemptyset(&none);
  // A blocked mask is inherited through exec; without the empty one the command would not react to
  // Ctrl-C or SIGTERM.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn returns its error number rather than setting errno, hence strerror(failed).
  const int failed = posix_spawn(&pid, shell.c_str(), nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) err_ << "passes: --exec: the command cannot be started: " << std::strerror(failed) << std::endl;
}

void ShellCommandRunner::Reap() {
  // Several children ending close together may raise a single SIGCHLD, so this collects until none
  // is finished (0) or none is left (-1).
  for (;;) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      err_ << "passes: --exec: the command ended with status " << WEXITSTATUS(status) << std::endl;
    else if (WIFSIGNALED(status))
      err_ << "passes: --exec: the command was ended by signal " << WTERMSIG(status) << std::endl;
  }
}

}  // namespace passes
