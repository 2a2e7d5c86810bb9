/*
 * Finds the times when two stations can both work the same satellite and writes them as a table,
 * CSV or JSON. The other place is read from a locator or a LAT,LON pair into a Station whose
 * longitude counts degrees west from 0 to 360. The pass lists of the two stations are then
 * overlapped satellite by satellite, and a SeenAt function, built beforehand from element records
 * or published sets, tells where the satellite stands from each place in the middle of each
 * overlap. The writers only format these windows, so their order and angles are settled before.
 */
#include "passes/mutual.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "elements/record_mapping.h"
#include "format/calendar.h"
#include "format/decimal.h"
#include "format/text.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "passes/output.h"
#include "passes/sgp4_inputs.h"
#include "sky/sky.h"

namespace passes {

namespace {

// A number of degrees with an optional hemisphere letter after it: +1 for `plus`, -1
// for `minus`.
std::optional<double> Degrees(std::string text, char plus, char minus) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  double sign = 1;
  if (!text.empty()) {
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    if (last == plus || last == minus) {
      sign = last == plus ? 1 : -1;
      text.pop_back();
      // A letter and a sign would give the direction twice, so with W and E "-10W" is refused,
      // while "10E" and "-10" both give -10.
      if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
  }
  const std::optional<double> value = format::ParseDecimal(text, format::Exponent::None);
  if (!value) return std::nullopt;
  return sign * *value;
}

// Date and Time rely on DateTime putting the date in the first ten characters and the time after
// one separator; another layout there would break the table and the CSV.
std::string Date(UnixTime t, bool local) { return DateTime(t, local).substr(0, 10); }
std::string Time(UnixTime t, bool local) { return DateTime(t, local).substr(11); }
// Rounded after widening to double, so that JSON prints 12.3 and not the long tail of a widened
// float.
double OneDecimal(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

}  // namespace

// Gives the centre of the area that the locator names, at height 0. An empty text, an odd length
// or a character out of its range gives nullopt.
std::optional<Station> LocatorPlace(const std::string& locator) {
  const std::size_t n = locator.size();
  if (n != 2 && n != 4 && n != 6 && n != 8) return std::nullopt;
  auto letter = [&](std::size_t i, char last) -> int {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(locator[i])));
    return c >= 'A' && c <= last ? c - 'A' : -1;
  };
  auto digit = [&](std::size_t i) -> int { return locator[i] >= '0' && locator[i] <= '9' ? locator[i] - '0' : -1; };
  // Field 20 x 10 degrees, square 2 x 1, subsquare 5' x 2.5', extended square 0.5' x 0.25'.
  const double lonSize[] = {20, 2, 5.0 / 60, 0.5 / 60}, latSize[] = {10, 1, 2.5 / 60, 0.25 / 60};
  double east = -180, lat = -90;
  std::size_t pairs = n / 2;
  for (std::size_t k = 0; k < pairs; ++k) {
    // Pairs alternate between letters and digits, longitude first. The first pair ends at R
    // because 18 fields of 20 degrees go round the Earth; later letter pairs end at X because 24
    // subsquares of 5' fill a 2-degree square.
    const int a = k % 2 == 0 ? letter(2 * k, k == 0 ? 'R' : 'X') : digit(2 * k);
    const int b = k % 2 == 0 ? letter(2 * k + 1, k == 0 ? 'R' : 'X') : digit(2 * k + 1);
    if (a < 0 || b < 0) return std::nullopt;
    east += a * lonSize[k];
    lat += b * latSize[k];
  }
  // From the south-west corner to the centre, by half the size of the last pair given. JO01 has
  // its corner at 0 east, 51 north, so its centre is 1 east, 51.5 north, and westLong becomes 359.
  east += lonSize[pairs - 1] / 2;
  lat += latSize[pairs - 1] / 2;
  Station s;
  s.lat = static_cast<float>(lat);
  s.westLong = static_cast<float>(east <= 0 ? -east : 360.0 - east);
  s.height = 0;
  for (char c : locator) s.call += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

outcome::Result<Station> ParsePlace(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    if (std::optional<Station> s = LocatorPlace(text)) {
      // The subsquare is written in small letters.
      if (s->call.size() >= 6) {
        s->call[4] = static_cast<char>(std::tolower(static_cast<unsigned char>(s->call[4])));
        s->call[5] = static_cast<char>(std::tolower(static_cast<unsigned char>(s->call[5])));
      }
      return outcome::Result<Station>::Of(*s);
    }
    return outcome::Result<Station>::Error("--with \"" + text + "\" is neither a Maidenhead locator (JO01, IO91wm) nor LAT,LON");
  }
  const std::optional<double> lat = Degrees(text.substr(0, comma), 'N', 'S');
  // West is positive here, so a longitude without a letter counts west: "51.5,10" lies at 10 W,
  // and "51.5,10E" gives -10, stored below as 350.
  const std::optional<double> west = Degrees(text.substr(comma + 1), 'W', 'E');
  if (!lat || *lat < -90 || *lat > 90)
    return outcome::Result<Station>::Error("--with \"" + text + "\": the latitude is not a number of degrees from 90 S to 90 N");
  if (!west || *west < -180 || *west > 360)
    return outcome::Result<Station>::Error("--with \"" + text +
                                           "\": the longitude is not a number of degrees west (or with E or W)");
  Station s;
  s.lat = static_cast<float>(*lat);
  s.westLong = static_cast<float>(*west < 0 ? *west + 360.0 : *west);
  s.height = 0;
  // The position stands in for a name; MutualText compares the two and then prints the position
  // only once.
  s.call = StationPosition(s);
  return outcome::Result<Station>::Of(s);
}

// Satellites are matched by exact name, so both lists must spell them alike. A pass that overlaps
// several passes of the other list gives a window for each.
std::vector<MutualWindow> MutualWindows(const PassList& here, const PassList& there, const Station& hereStation,
                                        const Station& thereStation, const SeenAt& seen) {
  std::vector<MutualWindow> windows;
  for (const ListedPass& a : here.passes) {
    for (const ListedPass& b : there.passes) {
      if (a.satellite != b.satellite) continue;
      const UnixTime begin = std::max(a.aos, b.aos), end = std::min(a.los, b.los);
      // Passes that merely touch, one ending in the second the other begins, share no time and
      // give no window.
      if (begin >= end) continue;
      MutualWindow w;
      w.satellite = a.satellite;
      w.begin = begin;
      w.end = end;
      w.middle = begin + (end - begin) / 2;
      w.here = seen(a.satellite, hereStation, w.middle);
      w.there = seen(a.satellite, thereStation, w.middle);
      windows.push_back(w);
    }
  }
  // The windows were found in the order of the passes in `here`; those that begin together keep
  // that order.
  std::stable_sort(windows.begin(), windows.end(),
                   [](const MutualWindow& x, const MutualWindow& y) { return x.begin < y.begin; });
  return windows;
}

// The function returned holds its own copy of the records, so it may outlive the vector passed in.
// The first record with the name is used; an unknown name gives a default SeenFrom, not an error.
SeenAt ModelSeenAt(const std::vector<orbit::Satellite>& satellites) {
  return [satellites](const std::string& name, const Station& station, UnixTime at) {
    for (const orbit::Satellite& s : satellites) {
      if (s.SatName != name) continue;
      orbit::OrbitModel model;
      // The model is set up anew in each call, because MutualWindows asks for two stations in
      // turn.
      model.station = orbit::SetupStationPredictor(station.lat, station.westLong, station.height);
      model.BuildYearTable();
      model.LookupYearAngle(s.EpochYear);
      orbit::Satellite sat = s;
      const pass_search::LookAngles look = pass_search::Evaluate(model, sat, DayNumberOf(at, sat.EpochYear));
      return SeenFrom{look.elevation, look.azimuth};
    }
    return SeenFrom{};
  };
}

// Names are compared with RecordName, not with the name in the set, so the pass lists must carry
// record names.
SeenAt PublishedSeenAt(const std::vector<elements::PublishedSet>& sets) {
  return [sets](const std::string& name, const Station& station, UnixTime at) {
    for (const elements::PublishedSet& set : sets) {
      if (elements::RecordName(set) != name) continue;
      // The propagator's reference time is the wanted instant itself, hence the look at offset 0.
      pass_search::Sgp4Propagator propagator(Sgp4Of(set), GeodeticOf(station),
                                             sky::JulianDateOfUnix(static_cast<double>(at)));
      const pass_search::Sgp4Look look = propagator.Look(0.0);
      return SeenFrom{look.elevation, look.azimuth};
    }
    return SeenFrom{};
  };
}

std::string MutualText(const std::vector<MutualWindow>& windows, const PassList& here, const Station& hereStation,
                       const Station& thereStation, bool local) {
  // Rounded to whole seconds, since `days` may be a fraction: 1.5 days give 129600 seconds.
  const UnixTime end = here.from + static_cast<UnixTime>(std::llround(here.days * 86400.0));
  std::string out = "Windows shared by ";
  out.append(hereStation.call.empty() ? std::string("the station") : NameText(hereStation.call))
      .append(" at ")
      .append(StationPosition(hereStation))
      .append(" and ")
      .append(thereStation.call)
      .append(thereStation.call == StationPosition(thereStation) ? std::string()
                                                                 : std::string(" at ").append(StationPosition(thereStation)))
      .append(" from ")
      .append(DateTime(here.from, local))
      .append(" to ")
      .append(DateTime(end, local))
      .append(", times in ")
      .append(ZoneName(here.from, local))
      .append("\n");
  out += "SATELLITE  DATE        FROM      TO        DURATION  HERE EL  AZ  THERE EL  AZ\n";
  if (windows.empty()) out += "No window in this span.\n";
  for (const MutualWindow& w : windows) {
    std::string name = NameText(w.satellite);
    std::size_t chars = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes; padding by bytes would
    // shift the columns after a name with an accented letter.
    for (char c : name) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars < 10) name.append(10 - chars, ' ');
    // The date is that of the beginning alone: a window from 23:55 to 00:05 shows the earlier day.
    // Widths here must follow the heading line above.
    out += name + format::Printed(" %s  %s  %s  %8s  %7.1f %3.0f  %8.1f %3.0f\n", Date(w.begin, local).c_str(),
                         Time(w.begin, local).c_str(), Time(w.end, local).c_str(), Duration(w.end - w.begin).c_str(),
                         static_cast<double>(w.here.elevation), RoundedAzimuth(w.here.azimuth, 1),
                         static_cast<double>(w.there.elevation), RoundedAzimuth(w.there.azimuth, 1));
  }
  return out;
}

std::string MutualCsv(const std::vector<MutualWindow>& windows, bool local) {
  std::string out = "satellite,date,from,to,duration,here_elevation,here_azimuth,there_elevation,there_azimuth\n";
  for (const MutualWindow& w : windows) {
    std::string name = NameText(w.satellite);
    // Only a name with a comma, quote or line end is quoted, its inner quotes doubled, so that it
    // stays one field.
    if (name.find_first_of(",\"\r\n") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      name = quoted + "\"";
    }
    out += name + format::Printed(",%s,%s,%s,%s,%.1f,%.1f,%.1f,%.1f\n", Date(w.begin, local).c_str(),
                         Time(w.begin, local).c_str(), Time(w.end, local).c_str(), Duration(w.end - w.begin).c_str(),
                         OneDecimal(w.here.elevation), RoundedAzimuth(w.here.azimuth, 10),
                         OneDecimal(w.there.elevation), RoundedAzimuth(w.there.azimuth, 10));
  }
  return out;
}

// Times are in UTC whatever zone the other outputs use, and the duration is a number of seconds.
// No windows give an empty array.
std::string MutualJson(const std::vector<MutualWindow>& windows) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  const auto iso = [](UnixTime t) { return format::UtcText(t, "%Y-%m-%dT%H:%M:%SZ"); };
  for (const MutualWindow& w : windows) {
    nlohmann::ordered_json o;
    o["satellite"] = NameText(w.satellite);
    o["from"] = iso(w.begin);
    o["to"] = iso(w.end);
    o["duration"] = w.end - w.begin;
    o["middle"] = iso(w.middle);
    o["here_elevation"] = OneDecimal(w.here.elevation);
    o["here_azimuth"] = RoundedAzimuth(w.here.azimuth, 10);
    o["there_elevation"] = OneDecimal(w.there.elevation);
    o["there_azimuth"] = RoundedAzimuth(w.there.azimuth, 10);
    array.push_back(std::move(o));
  }
  return array.dump(2) + "\n";
}

}  // namespace passes
