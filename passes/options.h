// The command line of passes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "passes/pass_list.h"

namespace passes {

enum class OutputForm { Text, Csv, Json, Ical };

struct Options {
  bool help = false;
  std::optional<UnixTime> from;        // none: now, from the suite's clock
  double days = 2;                     // the span, days
  std::vector<std::string> sats;       // keys naming records (names/satellite_name.h); empty: all
  float minElevation = 0;              // degrees
  bool visibleOnly = false;            // --visible: only passes one can see
  OutputForm form = OutputForm::Text;
  double beforeMinutes = 5;            // --before: the calendar's alarm and the watch's notice ahead of AOS
  bool watch = false;                  // --watch: wait for the passes and tell of each
  std::string exec;                    // --exec: the command the watch runs at each event
  std::string with;                    // --with: the other station (locator or LAT,LON); empty: none
  bool local = false;                  // times in the local time zone (text and CSV)
  std::string elements = "ELEMENTS.DAT";
  std::string station = "QTH.DAT";
  std::string horizon;                 // empty: HORIZON.TXT beside the station file; "none": 0 all round
  unsigned jobs = 0;                   // --jobs N: threads searching satellites; 0: the cores available
};

constexpr unsigned kMostJobs = 1024;

// The station's own horizon file the options name: HORIZON.TXT in the station file's
// folder unless --horizon names one; empty for --horizon none.
std::string HorizonPath(const Options& options);

constexpr double kMostDays = 60;
constexpr double kMostMinutesBefore = 1440;

struct ParsedOptions {
  Options options;
  std::string error;  // names the argument and what is wrong
};
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM[:SS]" (or with a T between date and time), UTC.
std::optional<UnixTime> ParseUtcInstant(const std::string& text);

std::string HelpText();

}  // namespace passes
