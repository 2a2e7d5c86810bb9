// The pass list as text, CSV or JSON.
#pragma once

#include <string>

#include "passes/pass_list.h"

namespace passes {

// A heading line with the station and the time zone, then a line per pass (and one per
// satellite that is always up or never rises). Local time when `local`.
std::string TextOutput(const PassList& list, const Station& station, bool local);
// A header row, then the fields of the text's pass lines.
std::string CsvOutput(const PassList& list, bool local);
// An array of objects: satellite, aos, tca, los (UTC), aos_azimuth, tca_azimuth,
// los_azimuth, max_elevation, orbit, in_progress.
std::string JsonOutput(const PassList& list);
// The lines of the always-up and never-rising satellites, for standard error.
std::string SteadyLines(const PassList& list);

// A record name (or call sign) as UTF-8 text: each byte the PC character it shows as
// on the screen, the trailing blanks dropped.
std::string NameText(const std::string& name);
// An azimuth rounded to 1/`steps` degree, 360 given as 0.
double RoundedAzimuth(float degrees, double steps);
// Why a set is left out, after its name: in full for standard error, short for the
// pass screen.
std::string LeftOutText(const LeftOutSet& set);
std::string LeftOutShortText(const LeftOutSet& set);
// Why SGP4 stopped, as LeftOutText tells it.
std::string Sgp4ErrorText(sgp4::Error error);
// The station as "51.50 N 0.00 W".
std::string StationPosition(const Station& station);
// An instant as "YYYY-MM-DD HH:MM:SS", in UTC or local time.
std::string DateTime(UnixTime t, bool local);
// Seconds as H:MM:SS.
std::string Duration(UnixTime seconds);
// The time zone's name and offset at an instant: "UTC" or "CET (UTC+01:00)".
std::string ZoneName(UnixTime t, bool local);

}  // namespace passes
