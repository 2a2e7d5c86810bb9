/*
 * Turns a pass list into timed AOS and LOS events, and runs the loop that waits for them and tells
 * them. The loop rests on three pieces of state: `handled`, the instant up to which events are
 * settled; `listed`, the instant the present events were made from; and `told`, which keeps an
 * event from being announced again when the list is renewed. Each turn renews an ageing list,
 * waits for the next untold event or the next renewal, and then works out from the clock whether
 * time ran on, went back or jumped ahead.
 */
#include "passes/watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

#include "format/calendar.h"
#include "passes/ical.h"
#include "passes/output.h"

namespace passes {

namespace {

std::string Iso(UnixTime t) { return format::UtcText(t, "%Y-%m-%dT%H:%M:%SZ"); }

std::string Number(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string Clock(double t, bool local) { return DateTime(static_cast<UnixTime>(std::floor(t)), local); }
std::string TimeOfDay(UnixTime t, bool local) { return DateTime(t, local).substr(11); }

// The events of a list, by the instant they are told.
std::vector<WatchEvent> EventsOf(const PassList& list, double beforeSeconds) {
  std::vector<WatchEvent> events;
  for (const ListedPass& p : list.passes) {
    // The floor puts a fractional notice in the earlier second: an AOS at 1000 with 0.5 s of
    // notice is told at 999.
    events.push_back({WatchEvent::Kind::Aos,
                      static_cast<UnixTime>(std::floor(static_cast<double>(p.aos) - beforeSeconds)), p});
    events.push_back({WatchEvent::Kind::Los, p.los, p});
  }
  // A stable sort keeps events of the same second in list order, and a pass's AOS ahead of its
  // LOS. The loop in RunWatch relies on this order to find the next event.
  std::stable_sort(events.begin(), events.end(),
                   [](const WatchEvent& a, const WatchEvent& b) { return a.at < b.at; });
  return events;
}

// One event of one pass: lists made from different instants give the same pass edges
// a second or so apart, and a pass under way at a list's start its AOS at that start.
struct Told {
  std::string satellite;
  WatchEvent::Kind kind;
  UnixTime los;
};
// Compares the LOS even for an AOS event, because a list made in mid-pass moves the AOS but not
// the end. A told LOS of 1000 matches 995 to 1005.
bool SamePass(const Told& told, const WatchEvent& e) {
  return told.satellite == e.pass.satellite && told.kind == e.kind && std::llabs(told.los - e.pass.los) <= 5;
}

std::string EventLine(const WatchEvent& e, double now, bool local) {
  const ListedPass& p = e.pass;
  std::string line = Clock(now, local);
  line.append("  ").append(NameText(p.satellite)).append("  ");
  if (e.kind == WatchEvent::Kind::Los) {
    return line.append("LOS ").append(TimeOfDay(p.los, local)).append(", azimuth ")
        .append(Number("%.0f", RoundedAzimuth(p.pass.losAzimuth, 1)));
  }
  line.append("AOS ").append(TimeOfDay(p.aos, local));
  const double ahead = static_cast<double>(p.aos) - now;
  if (ahead >= 1) {
    // Rounded to whole seconds before it is split, so no field can show 60: 299.6 s gives "5:00"
    // and 3725 s gives "1:02:05".
    const long seconds = std::lround(ahead);
    char in[32];
    if (seconds >= 3600)
      std::snprintf(in, sizeof in, " in %ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
      std::snprintf(in, sizeof in, " in %ld:%02ld", seconds / 60, seconds % 60);
    line.append(in);
  } else
    line.append(" (under way)");
  line.append(", azimuth ").append(Number("%.0f", RoundedAzimuth(p.pass.aosAzimuth, 1)));
  line.append("; TCA ").append(TimeOfDay(p.tca, local)).append(", elevation ")
      .append(Number("%.1f", static_cast<double>(p.pass.maxElevation)))
      .append(", azimuth ").append(Number("%.0f", RoundedAzimuth(p.pass.tcaAzimuth, 1)));
  line.append("; LOS ").append(TimeOfDay(p.los, local)).append(", azimuth ")
      .append(Number("%.0f", RoundedAzimuth(p.pass.losAzimuth, 1)));
  line.append("; ").append(SeenText(p.light.seen));
  if (p.light.seen == Seen::Visible)
    line.append(" ").append(TimeOfDay(p.visibleFrom, local)).append("-").append(TimeOfDay(p.visibleTo, local));
  return line;
}

std::string EventName(const WatchEvent& e, bool local) {
  return NameText(e.pass.satellite)
      .append(e.kind == WatchEvent::Kind::Aos ? " AOS " : " LOS ")
      .append(TimeOfDay(e.kind == WatchEvent::Kind::Aos ? e.pass.aos : e.pass.los, local));
}

}  // namespace

// The times are whole seconds, so the duration equals the difference of the two Unix values given.
// The elevation is rounded before it is printed, which takes a half away from zero: 42.25 becomes
// 42.3.
Environment PassEnvironment(const WatchEvent& e) {
  const ListedPass& p = e.pass;
  return {
      {"ORBIT_EVENT", e.kind == WatchEvent::Kind::Aos ? "aos" : "los"},
      {"ORBIT_SAT", NameText(p.satellite)},
      {"ORBIT_AOS", Iso(p.aos)},
      {"ORBIT_TCA", Iso(p.tca)},
      {"ORBIT_LOS", Iso(p.los)},
      {"ORBIT_AOS_UNIX", std::to_string(p.aos)},
      {"ORBIT_LOS_UNIX", std::to_string(p.los)},
      {"ORBIT_DURATION", std::to_string(p.los - p.aos)},
      {"ORBIT_AOS_AZ", Number("%.1f", RoundedAzimuth(p.pass.aosAzimuth, 10))},
      {"ORBIT_TCA_AZ", Number("%.1f", RoundedAzimuth(p.pass.tcaAzimuth, 10))},
      {"ORBIT_LOS_AZ", Number("%.1f", RoundedAzimuth(p.pass.losAzimuth, 10))},
      {"ORBIT_MAX_EL", Number("%.1f", std::round(static_cast<double>(p.pass.maxElevation) * 10.0) / 10.0)},
      {"ORBIT_ORBIT", Number("%.0f", static_cast<double>(p.pass.aosOrbit))},
      {"ORBIT_REVOLUTION", std::to_string(p.revolution)},
      {"ORBIT_VISIBILITY", SeenText(p.light.seen)},
      {"ORBIT_UID", PassUid(p)},
  };
}

int RunWatch(const WatchChoice& choice, const Lister& list, WatchClock& clock, CommandRunner& runner,
             std::ostream& out) {
  std::vector<Told> told;
  std::vector<WatchEvent> events;
  double listed = 0;  // the instant the list was made from
  // The list starts at the whole second at or before `from`, while `listed` keeps the fraction for
  // the renewal times reckoned from it.
  const auto relist = [&](double from) {
    listed = from;
    events = EventsOf(list(static_cast<UnixTime>(std::floor(from)), kWatchDays), choice.beforeSeconds);
  };
  const auto tell = [&](const WatchEvent& e, double now) {
    // Remembered by its LOS, so that wasTold recognises the event in a later list too.
    told.push_back({e.pass.satellite, e.kind, e.pass.los});
    out << EventLine(e, now, choice.local) << std::endl;
    if (!choice.command.empty()) runner.Start(choice.command, PassEnvironment(e));
  };
  const auto wasTold = [&](const WatchEvent& e) {
    return std::any_of(told.begin(), told.end(), [&](const Told& t) { return SamePass(t, e); });
  };

  double handled = clock.Now();  // every event up to this instant is told or skipped
  relist(handled);
  // A pass under way, or whose notice is due, is told at once.
  for (const WatchEvent& e : events)
    if (e.kind == WatchEvent::Kind::Aos && static_cast<double>(e.at) <= handled &&
        static_cast<double>(e.pass.los) > handled)
      tell(e, handled);

  for (;;) {
    // The list reaches a day but is renewed after half a day, so an ordinary wait ends well within
    // its reach.
    if (handled >= listed + kWatchRefresh * 86400.0) relist(handled);
    double next = listed + kWatchRefresh * 86400.0;
    for (const WatchEvent& e : events)
      if (static_cast<double>(e.at) > handled && !wasTold(e)) {
        // The events are in time order, so the first untold one after `handled` is the earliest;
        // without one the wait ends at the renewal.
        next = std::min(next, static_cast<double>(e.at));
        break;
      }
    const WatchClock::Wake wake = clock.WaitUntil(next);
    // 130 is the shell's status for a program ended by Ctrl-C: 128 plus SIGINT's number, 2.
    if (wake == WatchClock::Wake::Interrupted) return 130;
    const double now = clock.Now();
    // A step back of up to a second is not announced. From 1000 to 999.5 no event falls due, and
    // `told` prevents repeats once `handled` has followed the clock.
    if (now < handled - 1.0) {
      // The clock went back: the passes from the new time on, told again as they come.
      out << Clock(now, choice.local) << "  the clock went back while waiting since "
          << Clock(handled, choice.local) << "; the passes from here on" << std::endl;
      // Passes that end after the new time are forgotten so that they can be told again; those
      // already over stay remembered.
      told.erase(std::remove_if(told.begin(), told.end(),
                                [&](const Told& t) { return static_cast<double>(t.los) > now; }),
                 told.end());
      handled = now;
      relist(now);
      continue;
    }
    // The clock was set but the awaited event is still ahead. As `next` is no later than the
    // earliest untold event, moving `handled` up to `now` passes over nothing.
    if (now < next && wake == WatchClock::Wake::ClockSet) {
      handled = std::max(handled, now);
      if (handled >= listed + kWatchDays * 86400.0) relist(handled);
      continue;
    }
    std::vector<std::string> skipped;
    // A jump beyond the list's reach: the list from before the jump tells what was passed over.
    for (const WatchEvent& e : events) {
      const double at = static_cast<double>(e.at);
      if (at <= handled || at > now || wasTold(e)) continue;
      // An event due at 1000 is still told at 1045, but at 1061 it is only named as skipped. It is
      // remembered as told all the same, so a renewed list does not bring it up again.
      if (now - at > kWatchLate) {
        told.push_back({e.pass.satellite, e.kind, e.pass.los});
        skipped.push_back(EventName(e, choice.local));
      } else {
        tell(e, now);
      }
    }
    // Measured from the instant waited for, not from `handled`: a quiet wait of six hours that
    // ends on time is no jump. A jump may also pass over no event at all.
    const bool jumped = now - next > kWatchLate;
    if (!skipped.empty() || jumped) {
      std::string line = Clock(now, choice.local);
      line.append("  the clock jumped ahead while waiting since ").append(Clock(handled, choice.local));
      if (skipped.empty()) line.append("; nothing was skipped");
      for (std::size_t i = 0; i < skipped.size(); ++i) line.append(i == 0 ? "; skipped: " : ", ").append(skipped[i]);
      // Events beyond the list's reach are unknown here, so the line can only mention them in
      // general.
      const double reach = listed + kWatchDays * 86400.0;
      if (now > reach) line.append(" (and whatever came after ").append(Clock(reach, choice.local)).append(")");
      out << line << std::endl;
    }
    // Worked out before `handled` is overwritten, since it needs the time that passed since the
    // last settled instant.
    const bool far = jumped && now - handled > kWatchRefresh * 86400.0;
    handled = now;
    if (far) {
      // The main loop looks only at events after `handled`, so a pass in the new list whose notice
      // time has gone but whose LOS is ahead has to be told here.
      relist(now);
      for (const WatchEvent& e : events)
        if (e.kind == WatchEvent::Kind::Aos && static_cast<double>(e.at) <= now &&
            static_cast<double>(e.pass.los) > now && !wasTold(e))
          tell(e, now);
    }
  }
}

}  // namespace passes
