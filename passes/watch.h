// passes --watch: waits for the passes of the chosen satellites and tells of each one
// as it comes, `before` seconds ahead of its AOS and at its LOS: a line on the output,
// and the user's command run with the pass in its environment (ORBIT_SAT, ORBIT_AOS,
// ...), so that a bell rings, a notification shows or a recorder starts.
//
// The watch waits on the clock (no busy loop) and survives the clock jumping: when it
// jumps ahead (a suspended computer woken) the events it passed over are named as
// skipped, when it goes back the list starts again from the new time. Ctrl-C ends it at
// once. The clock and the command are behind small interfaces, so that the watch runs in
// tests on a clock of their own.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "passes/pass_list.h"

namespace passes {

struct WatchEvent {
  enum class Kind { Aos, Los };
  Kind kind = Kind::Aos;
  UnixTime at = 0;  // when it is told: before ahead of AOS, at LOS
  ListedPass pass;
};

class WatchClock {
 public:
  enum class Wake {
    Reached,      // the instant waited for has come (or gone: the clock jumped ahead)
    ClockSet,     // the clock was set while waiting: look at it again
    Interrupted,  // Ctrl-C or a request to end
  };
  virtual ~WatchClock() = default;
  // The suite's clock: Unix seconds.
  virtual double Now() = 0;
  // Blocks until the clock reaches `instant`, the clock is set, or the watch is to end.
  virtual Wake WaitUntil(double instant) = 0;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Starts the user's command with `environment` added to the watch's own, without
  // waiting for it.
  virtual void Start(const std::string& command, const Environment& environment) = 0;
};

struct WatchChoice {
  double beforeSeconds = 300;  // the AOS is told this long ahead
  std::string command;         // empty: none
  bool local = false;          // the lines' times in the local time zone
};

// The passes from an instant over some days (ListPasses with the options chosen).
using Lister = std::function<PassList(UnixTime from, double days)>;

// Watches until interrupted; the exit status then (130).
int RunWatch(const WatchChoice& choice, const Lister& list, WatchClock& clock, CommandRunner& runner,
             std::ostream& out);

// The pass in the command's environment: ORBIT_EVENT (aos, los), ORBIT_SAT, ORBIT_AOS,
// ORBIT_TCA, ORBIT_LOS (UTC, YYYY-MM-DDTHH:MM:SSZ), ORBIT_AOS_UNIX, ORBIT_LOS_UNIX,
// ORBIT_DURATION (seconds), ORBIT_AOS_AZ, ORBIT_TCA_AZ, ORBIT_LOS_AZ, ORBIT_MAX_EL
// (degrees), ORBIT_ORBIT, ORBIT_REVOLUTION, ORBIT_VISIBILITY, ORBIT_UID (the calendar's).
Environment PassEnvironment(const WatchEvent& event);

// How long the list reaches ahead, and after how long it is made again (days).
constexpr double kWatchDays = 1.0;
constexpr double kWatchRefresh = 0.5;
// An event found more than this late (seconds) was passed over by a jump of the clock.
constexpr double kWatchLate = 60.0;

}  // namespace passes
