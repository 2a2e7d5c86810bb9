/*
 * Keeps what is needed to reset the terminal in one global, where a signal handler and an atexit
 * hook can reach it. Begin fills it and arms both; SetSequence adds the bytes to write, and
 * CatchSignals can be called again when other code has replaced the handlers. Stop disarms the
 * restore, and PutBackHandlers then returns the signals to their earlier actions.
 */
#include "screen/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace screen::terminal {

namespace {

struct RestoreState {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  char sequence[512] = {};
  std::size_t length = 0;
  termios saved{};
  bool haveSaved = false;
};
RestoreState g_restore;

// Async-signal-safe: write(2), tcsetattr(3) and plain memory only.
void RestoreTerminalNow() {
  if (!g_restore.active) return;
  // Further calls do nothing until Begin arms it again.
  g_restore.active = 0;
  std::size_t done = 0;
  while (done < g_restore.length) {
    ssize_t n = write(g_restore.fd, g_restore.sequence + done, g_restore.length - done);
    // A failed write ends only the loop; the modes are still put back.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (g_restore.haveSaved) tcsetattr(g_restore.fd, TCSANOW, &g_restore.saved);
}

extern "C" void OnTerminatingSignal(int sig) {
  RestoreTerminalNow();
  // _exit skips atexit hooks and destructors, which must not run inside a handler. SIGINT gives
  // 130.
  _exit(128 + sig);
}

extern "C" void RestoreAtExit() { RestoreTerminalNow(); }

sigset_t TerminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCaughtSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

BlockedSignals::BlockedSignals() {
  const sigset_t block = TerminatingSignals();
  sigprocmask(SIG_BLOCK, &block, &previous_);
}

BlockedSignals::~BlockedSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void TerminalRestore::Begin(int fd) {
  g_restore.fd = fd;
  g_restore.haveSaved = tcgetattr(fd, &g_restore.saved) == 0;
  g_restore.length = 0;
  // Read before CatchSignals, which looks here for the ignored signals.
  for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) sigaction(kCaughtSignals[i], nullptr, &oldActions_[i]);
  CatchSignals();
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(RestoreAtExit) == 0;
  // Set last, so a signal during the setup exits without using half-filled state.
  g_restore.active = 1;
}

void TerminalRestore::CatchSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  // Holds back the other terminating signals while the handler runs.
  action.sa_mask = TerminatingSignals();
  for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
    if (oldActions_[i].sa_handler != SIG_IGN) sigaction(kCaughtSignals[i], &action, nullptr);
}

void TerminalRestore::SetSequence(std::string_view sequence) {
  if (sequence.size() >= sizeof g_restore.sequence) sequence = sequence.substr(0, sizeof g_restore.sequence - 1);
  // The handler must not read a half-written sequence.
  BlockedSignals blocked;
  std::memcpy(g_restore.sequence, sequence.data(), sequence.size());
  g_restore.length = sequence.size();
}

// The handlers stay installed: a signal now still ends the program, but writes nothing.
void TerminalRestore::Stop() { g_restore.active = 0; }

void TerminalRestore::PutBackHandlers() {
  for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) sigaction(kCaughtSignals[i], &oldActions_[i], nullptr);
}

}  // namespace screen::terminal
