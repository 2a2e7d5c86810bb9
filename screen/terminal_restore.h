// Putting the terminal back when the program is ended by a signal or exits while the
// terminal front-end holds the terminal. SIGINT, SIGTERM, SIGHUP and SIGQUIT are caught by
// a handler that only does what is safe in a handler: it writes the terminal's reset
// strings (worked out beforehand, SetSequence) with write(2), puts back the terminal modes
// saved at the start with tcsetattr(3) and leaves with _exit(128 + signal). The data files
// are always replaced whole, by rename, so leaving without running destructors loses
// nothing that was written. An atexit hook does the same restore.
#pragma once

#include <signal.h>

#include <iterator>
#include <string_view>

namespace screen::terminal {

inline constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminating signals held back while it lives: for the steps a handler must not see
// half done.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t previous_{};
};

// One terminal's restore; one at a time in a process.
class TerminalRestore {
 public:
  // Saves the modes of the terminal `fd` and the handlers in place, and catches the
  // terminating signals: from here on a signal puts the saved modes back.
  void Begin(int fd);
  // Our handler for each terminating signal again (ncurses puts in its own), except one
  // that was ignored when the program started (SIGHUP under nohup, SIGINT for a
  // background job): that stays ignored, and when the terminal goes away all the same,
  // the input ends and the program with it.
  void CatchSignals();
  // What the handler writes before putting the modes back (cut to what it can hold).
  void SetSequence(std::string_view sequence);
  // The handler and the atexit hook do nothing any more; the handlers that were there
  // before Begin are put back. Called with the signals blocked, around the program's own
  // restore of the terminal.
  void Stop();
  void PutBackHandlers();

 private:
  struct sigaction oldActions_[std::size(kCaughtSignals)] = {};
};

}  // namespace screen::terminal
