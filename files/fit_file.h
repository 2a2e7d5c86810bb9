// ELEMENTS.FIT: how the fitted records of ELEMENTS.DAT were made, beside it in the
// station folder. element-import fits each published set to SGP4 for a span of days
// (its window) and keeps here, for every record it fitted, the window, how close the
// fit came, and the published set itself, so that the record can be fitted again for
// a later window without the set's source. element-import writes it after each write
// of ELEMENTS.DAT, under that file's lock; the menu and passes read it.
//
// Text, an entry a fitted record, entries apart by an empty line; a '#' begins a
// comment line:
//   record ISS                        the record's name
//   stored 495353202020...            the record's 62 bytes as the fit left them, in
//                                     hexadecimal: the entry is the record's only while
//                                     ELEMENTS.DAT holds these, but for the beacon
//                                     frequency, which the fit does not touch (a record
//                                     whose name or elements were edited has no fit)
//   window 2027-01-03T00:00:00Z 2027-01-10T00:00:00Z
//                                     the span fitted for (UTC)
//   days 7                            the span asked for, in days (--fit-days)
//   rms 2.07                          km from SGP4 over the window
//   decays-fast 1.62                  only for a set that decays fast: the days from the
//                                     window's start it stays within 50 km of SGP4
//   station 51.5 0.1 45               only for a fit made for a station's rises and sets
//                                     too: its latitude, west longitude and height (m) as
//                                     QTH.DAT gave them
//   source https://example.org/a.txt  where the set was read
//   name ISS (ZARYA)                  the published set: its name and catalogue number
//   catalog 25544 25544               as published (the number's value after it),
//   epoch 26 329.13827942             epoch year (two digits) and day,
//   elements 51.6318 223.5847 0.0007441 62.8824 297.2922
//                                     inclination, node, eccentricity, argument of
//                                     perigee and mean anomaly as read in single precision
//   precise 51.6318 223.5847 0.0007441 62.8824 297.2922
//                                     the same in double precision
//   motion 15.4958174 5.49e-05 59670  mean motion (rev/day), decay (half its rate of
//                                     change, rev/day^2), revolution number at the epoch
//   bstar 0.00010559                  the drag term B* (1/Earth radii)
// Numbers are written so that they read back to the same value; text bytes below 32,
// 127 and '\' are written as \xHH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/status.h"
#include "names/satellite_name.h"

namespace files {

inline constexpr const char* kFitFile = "ELEMENTS.FIT";

// A published element set, exactly as it was read.
struct KeptSet {
  std::string source;        // the file or URL it was read from
  std::string name;          // as published
  std::string catalog;       // as published: digits, or Alpha-5
  long catalogNumber = 0;
  int epochYear = 0;         // two digits
  double epochDay = 0;
  float inclination = 0, raan = 0, eccentricity = 0, argPerigee = 0, meanAnomaly = 0;
  double preciseInclination = 0, preciseRaan = 0, preciseEccentricity = 0, preciseArgPerigee = 0,
         preciseMeanAnomaly = 0;
  double meanMotion = 0;     // rev/day
  double meanMotionDot = 0;  // rev/day^2, half the rate of change of the mean motion
  long revolution = 0;
  double bstar = 0;
};

// The station a fit was made for, as QTH.DAT gives it.
struct FitStation {
  float latitude = 0;       // degrees, north positive
  float westLongitude = 0;  // degrees west, 0 to 360
  double height = 0;        // metres
  bool operator==(const FitStation&) const = default;
};
// A place on the Earth: latitude -90 to 90, longitude -360 to 360, a station height
// the suite takes (station_file.h). ELEMENTS.FIT holds no other.
bool FitStationUsable(const FitStation& station);

struct FitEntry {
  std::string record;                // the record's name, trailing blanks cut
  RawRecord stored{};                // the record's bytes as the fit left them
  std::int64_t from = 0, to = 0;     // the window, Unix seconds
  int days = 0;                      // the window asked for
  double rms = 0;                    // km
  std::optional<double> holdsDays;   // a set that decays fast: days within 50 km of SGP4
  std::optional<FitStation> station; // the station whose rises and sets it was fitted for
  KeptSet set;
};

struct FitFile {
  std::vector<FitEntry> entries;
};

std::string FitFileText(const FitFile& file);

struct FitFileRead {
  bool found = false;   // the file is there
  FitFile file;         // empty when not found or not usable
  std::string error;    // "ELEMENTS.FIT:12: ...": the file is not used at all
};
FitFileRead ParseFitFile(const std::string& text, const std::string& path);
FitFileRead ReadFitFile(const std::string& path);

// Replaces the file whole (files/replace_file.h).
Status WriteFitFile(const FitFile& file, const std::string& path);

// The entry whose record ELEMENTS.DAT holds as `raw`: its bytes as the fit left them,
// the beacon frequency aside; none when there is none.
const FitEntry* EntryOfRecord(const FitFile& file, const RawRecord& raw);

// What a record of ELEMENTS.DAT, named `name` and stored as `raw`, answers to
// (names/satellite_name.h): its name, and, while ELEMENTS.FIT holds the set the record
// was made from, that set's published name and catalogue number, so that 27607 and
// "SAUDISAT 1C" name the record SO50. A record typed in the element editor or imported
// without a fit answers to its name.
names::Satellite RecordSatellite(const std::string& name, const RawRecord& raw, const FitFile& fits);

// How long a record that decays fast holds, in words: "about 30 hours", "about 3
// days", "less than an hour".
std::string HoldingText(double days);

// Whether `entry` was fitted for another station than `station` (QTH.DAT's, when there
// is one): a fit made for a station is out of date once the station has moved.
bool StationMoved(const FitEntry& entry, const std::optional<FitStation>& station);

// The names of the records of `elements` (slots 1..20) whose fit window ended at or
// before `now`, or that were fitted for another station than `station`, in slot
// order; none when ELEMENTS.FIT is missing or not usable.
std::vector<std::string> FitsOutOfDate(const ElementFile& elements, const FitFile& fits, std::int64_t now,
                                       const std::optional<FitStation>& station = std::nullopt);

}  // namespace files
