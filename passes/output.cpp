/*
 * Turns a finished PassList into text, CSV or JSON, and words the times, positions and reasons
 * that go with it. Each of the three writers goes through the passes once, in the order the list
 * has them, and returns the whole output as one string; nothing is printed here. Times pass
 * through Broken, where UTC or local time is chosen, and names through NameText, which makes UTF-8
 * of the record's bytes before they are padded or quoted. Azimuths are rounded by RoundedAzimuth,
 * so that one just short of 360 reads 0 in all three forms.
 */
#include "passes/output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "files/fit_file.h"
#include "format/calendar.h"
#include "format/text.h"
#include "screen/terminal_render.h"

namespace passes {

namespace {

// The one place that chooses between UTC and the local zone. localtime_r fills the caller's own
// tm, where localtime would hand out a buffer shared by the whole process.
std::tm Broken(UnixTime t, bool local) {
  const std::time_t tt = static_cast<std::time_t>(t);
  if (!local) return format::UtcParts(t);
  std::tm out{};
  localtime_r(&tt, &out);
  return out;
}

std::string Format(const char* pattern, const std::tm& t) {
  char text[64];
  // strftime returns 0 when the result does not fit and then leaves the buffer's contents
  // unspecified. Building the string from `n` gives an empty string in that case instead of
  // reading them.
  const std::size_t n = std::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

// Two digits of a broken-down time's field (0..99), as strftime writes %H, %M, %S, %m, %d.
void AppendTwoDigits(std::string& text, int value) {
  // 7 gives "07", 59 gives "59". The % 10 on the tens keeps the character a digit for larger
  // values too: 123 gives "23".
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

// "YYYY-MM-DD" and "HH:MM:SS" as strftime writes them, without its work for the locale and
// the time zone, which thousands of lines a list would pay for.
std::string Date(UnixTime t, bool local) {
  const std::tm tm = Broken(t, local);
  const int year = tm.tm_year + 1900;
  // Two pairs of digits can write only a four-digit year: 2024 goes out as 20 and 24. Other years
  // are left to strftime, whose own rule for their width then holds.
  if (year < 1000 || year > 9999) return Format("%Y-%m-%d", tm);
  std::string text;
  AppendTwoDigits(text, year / 100);
  AppendTwoDigits(text, year % 100);
  text += '-';
  // tm_mon counts from 0, January being 0, while tm_mday counts from 1.
  AppendTwoDigits(text, tm.tm_mon + 1);
  text += '-';
  AppendTwoDigits(text, tm.tm_mday);
  return text;
}
std::string Time(UnixTime t, bool local) {
  const std::tm tm = Broken(t, local);
  std::string text;
  AppendTwoDigits(text, tm.tm_hour);
  text += ':';
  AppendTwoDigits(text, tm.tm_min);
  text += ':';
  AppendTwoDigits(text, tm.tm_sec);
  return text;
}

// One decimal, as JSON numbers carry it.
double OneDecimal(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }
// Not OneDecimal, which would turn 359.97 into 360.0; here it becomes 0.0.
double AzimuthDecimal(float v) { return RoundedAzimuth(v, 10); }
double WholeAzimuth(float v) { return RoundedAzimuth(v, 1); }

// Writes one, two or three bytes by the size of the code point; there is no four-byte form, so `c`
// must be below 0x10000. U+00E9 gives C3 A9: 0xE9 >> 6 is 3, put into 0xC0, and the low six bits
// 0x29 go into 0x80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A name padded with blanks to `width` characters (not bytes).
std::string Padded(const std::string& utf8, std::size_t width) {
  std::size_t chars = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting all the others counts
  // characters. A name longer than `width` is returned whole and pushes its line's columns to the
  // right.
  for (char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars < width ? utf8 + std::string(width - chars, ' ') : utf8;
}

// A CSV field, quoted when it holds a comma, a quote or a line end. A field that a
// spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a carriage
// return) gets a leading apostrophe, inside quotes, as the CSV conventions for
// spreadsheets ask, so that opening the list never runs what a record name holds.
std::string CsvField(const std::string& text) {
  // The test for an empty field must come first, since front() on an empty string is undefined.
  const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = formula ? "\"'" : "\"";
  // A quote inside the field is doubled: A"B becomes "A""B". A field that begins like a formula
  // takes this path even without a comma or a quote: -5 becomes "'-5".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The visibility word, and for a visible pass the part one can see: "visible
// 17:03:10-17:07:45".
std::string VisibilityText(const ListedPass& p, bool local) {
  std::string text = SeenText(p.light.seen);
  // visibleFrom and visibleTo are read only for a visible pass; the CSV and JSON writers keep to
  // the same condition.
  if (p.light.seen == Seen::Visible)
    text.append(" ").append(Time(p.visibleFrom, local)).append("-").append(Time(p.visibleTo, local));
  return text;
}

// The model's orbit number as a JSON number: a whole one, or for a count beyond the
// integers (a mean anomaly of 1e38 degrees) the number as it is, as the text shows it.
nlohmann::ordered_json OrbitNumber(float orbit) {
  const double value = std::trunc(static_cast<double>(orbit));
  // 9.0e18 lies just below the largest long long, about 9.22e18, so the cast is defined;
  // converting a larger double would be undefined. A NaN fails the comparison as well and stays a
  // double, which the JSON library writes as null.
  if (std::fabs(value) < 9.0e18) return static_cast<long long>(value);
  return value;
}

// `text` right-aligned in `width` characters, as printf's "%*s" writes it.
std::string RightAligned(const std::string& text, std::size_t width) {
  // Counts bytes, which is right for the plain digits and colons it is given. The subtraction runs
  // only when the text is shorter, so it cannot wrap.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Azimuth and elevation are used only for a satellite that is always up. The line has no line end;
// both callers add it.
std::string SteadyText(const SteadySatellite& s) {
  const std::string name = Padded(NameText(s.satellite), 10);
  if (s.alwaysUp)
    return name + format::Printed(" above the horizon over the whole span: azimuth %.0f, elevation %.1f",
                         WholeAzimuth(s.azimuth), static_cast<double>(s.elevation));
  return name + " never rises over the whole span";
}

}  // namespace

// `steps` is the number of steps in a degree: 10 for one decimal, 1 for whole degrees. The wrap
// has to follow the rounding, because it is the rounding that makes 360: 359.96 with 10 steps is
// 3599.6, then 3600, then 360.0, and comes back as 0. One turn at most is taken off and negative
// values stay negative, so the input should lie in 0 to 360.
double RoundedAzimuth(float degrees, double steps) {
  const double rounded = std::round(static_cast<double>(degrees) * steps) / steps;
  return rounded >= 360.0 ? rounded - 360.0 : rounded;
}

std::string NameText(const std::string& name) {
  std::string text;
  // The cast to unsigned char keeps bytes from 0x80 up positive where char is signed; without it
  // they would reach the table lookup as negative numbers.
  for (char c : name) AppendUtf8(text, screen::terminal::PcCharToUnicode(static_cast<unsigned char>(c)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Sgp4ErrorText(sgp4::Error error) {
  // The start value covers a number that is none of the enumerators. With no default in the
  // switch, a compiler can warn when a new error has no wording.
  const char* why = "it stops";
  switch (error) {
    case sgp4::Error::kNone:
      why = "it stops";
      break;
    case sgp4::Error::kMeanEccentricity:
      why = "the mean eccentricity leaves the range it can use";
      break;
    case sgp4::Error::kMeanMotion:
      why = "the mean motion falls to 0";
      break;
    case sgp4::Error::kPerturbedEccentricity:
      why = "the eccentricity with the perturbations leaves 0 to 1";
      break;
    case sgp4::Error::kSemiLatusRectum:
      why = "the orbit's semi-latus rectum falls below 0";
      break;
    case sgp4::Error::kDecayed:
      why = "the satellite has decayed (its orbit comes below the Earth's surface)";
      break;
  }
  return std::string("SGP4 cannot propagate the element set over the span: ") + why;
}

// Each reason reads only the fields that belong to it: noOrbit, sgp4Error, or the two years.
// Whatever no test catches is worded as a wrong year, so a new Why needs its own branch before the
// last return, here and in LeftOutShortText.
std::string LeftOutText(const LeftOutSet& set) {
  if (set.why == LeftOutSet::Why::CannotEvaluate)
    return NameText(set.satellite) +
           ": the element set cannot be used (eccentricity must be from 0 to below 1 and mean motion above 0)";
  if (set.why == LeftOutSet::Why::NotFiniteInSpan)
    return NameText(set.satellite) +
           ": the element set cannot be used at these times: the orbit worked out from it is not a finite number";
  if (set.why == LeftOutSet::Why::NoOrbitInSpan)
    return NameText(set.satellite) + ": the element set cannot be used at these times: " +
           (set.noOrbit == LeftOutSet::NoOrbit::MeanMotion
                ? "its decay takes the mean motion to 0 or below"
                : "its perigee lies below the Earth's surface");
  if (set.why == LeftOutSet::Why::NoSgp4Orbit) return NameText(set.satellite) + ": " + Sgp4ErrorText(set.sgp4Error);
  return NameText(set.satellite) + format::Printed(": the elements are not of the inquiry year or the year before (epoch "
                                          "%d, start %d)", set.epochYear, set.startYear);
}

std::string LeftOutShortText(const LeftOutSet& set) {
  if (set.why == LeftOutSet::Why::CannotEvaluate) return "left out: the element set cannot be used";
  if (set.why == LeftOutSet::Why::NotFiniteInSpan) return "left out: the orbit is not a finite number";
  if (set.why == LeftOutSet::Why::NoOrbitInSpan)
    return set.noOrbit == LeftOutSet::NoOrbit::MeanMotion ? "left out: the mean motion falls to 0"
                                                          : "left out: the perigee is below the Earth";
  if (set.why == LeftOutSet::Why::NoSgp4Orbit) return "left out: SGP4 gives no orbit";
  // The year before the start is still accepted, hence startYear - 1 in the last line: for a start
  // in 2024, an epoch of 2025 "is after 2024" and one of 2022 "is before 2023".
  if (set.epochYear > set.startYear) return format::Printed("left out: the epoch %d is after %d", set.epochYear, set.startYear);
  return format::Printed("left out: the epoch %d is before %d", set.epochYear, set.startYear - 1);
}

std::string StationPosition(const Station& station) {
  const double lat = station.lat;
  // fmod keeps the sign of its argument, so a negative longitude needs one more turn to land in 0
  // to 360. -10 becomes 350, which is more than 180 and so is printed as 10.00 E; 370 becomes
  // 10.00 W, and exactly 180 stays W.
  double west = std::fmod(static_cast<double>(station.westLong), 360.0);
  if (west < 0) west += 360.0;
  const bool east = west > 180.0;
  return format::Printed("%.2f %c %.2f %c", std::fabs(lat), lat < 0 ? 'S' : 'N', east ? 360.0 - west : west,
                east ? 'E' : 'W');
}

std::string DateTime(UnixTime t, bool local) { return Date(t, local) + " " + Time(t, local); }

// Hours are not folded into days: 90061 seconds give 25:01:01. A negative span is shown as
// 0:00:00.
std::string Duration(UnixTime seconds) {
  if (seconds < 0) seconds = 0;
  return format::Printed("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

std::string ZoneName(UnixTime t, bool local) {
  if (!local) return "UTC";
  // The instant matters, since the same zone has another name and offset in summer.
  const std::tm tm = Broken(t, true);
  const std::string offset = Format("%z", tm);  // +0100
  std::string text = Format("%Z", tm);
  // Turns +0100 into (UTC+01:00). The length test guards the cuts: %z may be empty when no zone is
  // known, and substr(3) on an empty string throws.
  if (offset.size() == 5) text += " (UTC" + offset.substr(0, 3) + ":" + offset.substr(3) + ")";
  return text;
}

std::string TextOutput(const PassList& list, const Station& station, bool local) {
  // The span may be a fraction of a day, so the product is rounded to whole seconds: 0.5 days are
  // 43200.
  const UnixTime end = list.from + static_cast<UnixTime>(std::llround(list.days * 86400.0));
  std::string zone = ZoneName(list.from, local);
  // The zone is asked for at both ends of the span, and the header names both when they differ.
  if (const std::string endZone = ZoneName(end, local); endZone != zone) zone += " and " + endZone;  // summer time
  std::string out = "Passes over " + (station.call.empty() ? std::string("the station") : NameText(station.call)) +
                    " at " + StationPosition(station) + " from " + DateTime(list.from, local) + " to " +
                    DateTime(end, local) + ", times in " + zone + (list.ownHorizon ? ", over the station's own horizon" : "") +
                    "\n";
  // The spacing of this header matches the widths in the appends below; a column changed in one
  // has to be changed in the other.
  out += "SATELLITE  DATE        AOS       AZ  TCA       MAX EL  AZ  LOS       AZ  DURATION  ORBIT     REV  VISIBILITY\n";
  for (const SteadySatellite& s : list.steady) out += SteadyText(s) + "\n";
  // A steady satellite already has its line above, so this one appears only when there is nothing
  // at all to show.
  if (list.steady.empty() && list.passes.empty()) out += "No pass in this span.\n";
  for (const ListedPass& p : list.passes) {
    // The columns of " %s  %s %3.0f  %s %6.1f %3.0f  %s %3.0f  %8s  %5.0f  %6ld  %s", piece by piece.
    out += Padded(NameText(p.satellite), 10);
    out.append(" ").append(Date(p.aos, local)).append("  ").append(Time(p.aos, local)).append(" ");
    // The azimuth is rounded and wrapped before Fixed sees it; left to Fixed, 359.7 would come out
    // as 360.
    out.append(format::Fixed(WholeAzimuth(p.pass.aosAzimuth), 0, 3)).append("  ").append(Time(p.tca, local));
    out.append(" ").append(format::Fixed(static_cast<double>(p.pass.maxElevation), 1, 6)).append(" ");
    out.append(format::Fixed(WholeAzimuth(p.pass.tcaAzimuth), 0, 3)).append("  ").append(Time(p.los, local));
    out.append(" ").append(format::Fixed(WholeAzimuth(p.pass.losAzimuth), 0, 3)).append("  ");
    // Taken from the same whole-second times that are printed, so the duration agrees with the AOS
    // and LOS on the line.
    out.append(RightAligned(Duration(p.los - p.aos), 8)).append("  ");
    out.append(format::Fixed(static_cast<double>(p.pass.aosOrbit), 0, 5)).append("  ");
    out.append(RightAligned(std::to_string(p.revolution), 6)).append("  ").append(VisibilityText(p, local));
    // These marks follow the last column, so they leave the alignment alone.
    if (p.pass.inProgress) out.append("  in progress");
    if (p.decaysFast) out.append("  decays fast");
    out.append("\n");
  }
  for (const DecayingSet& d : list.decaying)
    out += NameText(d.satellite) + " decays fast: its elements hold within 50 km for " + files::HoldingText(d.holdsDays) +
           " from " + DateTime(d.from, local) + "; update them daily\n";
  return out;
}

// The one date column is that of AOS, so for a pass over midnight the TCA or LOS time can be
// smaller than the AOS time. Steady satellites get no row; SteadyLines has their wording.
std::string CsvOutput(const PassList& list, bool local) {
  std::string out =
      "satellite,date,aos,aos_azimuth,tca,max_elevation,tca_azimuth,los,los_azimuth,duration,orbit,in_progress,"
      "visibility,visible_from,visible_to,revolution";
  // Only a list with a satellite that decays fast has the column.
  const bool decaying = !list.decaying.empty();
  // `decaying` steers the header here and each row below, so the number of columns agrees
  // throughout the list.
  out += decaying ? ",decays_fast\n" : "\n";
  for (const ListedPass& p : list.passes) {
    out += CsvField(NameText(p.satellite));
    const bool visible = p.light.seen == Seen::Visible;
    // The fields of ",%s,%s,%.1f,%s,%.1f,%.1f,%s,%.1f,%s,%.0f,%s,%s,%s,%s,%ld", piece by piece.
    out.append(",").append(Date(p.aos, local)).append(",").append(Time(p.aos, local)).append(",");
    out.append(format::Fixed(AzimuthDecimal(p.pass.aosAzimuth), 1)).append(",").append(Time(p.tca, local));
    // OneDecimal rounds first, halves away from zero (12.25 gives 12.3), so that CSV shows the
    // number JSON carries.
    out.append(",").append(format::Fixed(OneDecimal(p.pass.maxElevation), 1)).append(",");
    out.append(format::Fixed(AzimuthDecimal(p.pass.tcaAzimuth), 1)).append(",").append(Time(p.los, local));
    out.append(",").append(format::Fixed(AzimuthDecimal(p.pass.losAzimuth), 1)).append(",");
    out.append(Duration(p.los - p.aos)).append(",").append(format::Fixed(static_cast<double>(p.pass.aosOrbit), 0));
    out.append(p.pass.inProgress ? ",yes," : ",no,").append(SeenText(p.light.seen)).append(",");
    // A pass that is not visible leaves both fields empty but keeps their commas, or the
    // revolution would slide into the wrong column.
    out.append(visible ? Time(p.visibleFrom, local) : "").append(",").append(visible ? Time(p.visibleTo, local) : "");
    out.append(",").append(std::to_string(p.revolution)).append(!decaying ? "" : p.decaysFast ? ",yes" : ",no");
    out.append("\n");
  }
  return out;
}

// ordered_json keeps the keys in the order they are set here; the library's plain json type would
// sort them by name.
std::string JsonOutput(const PassList& list) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  // Broken is called for UTC whatever the --local option says, which is what makes the Z at the
  // end true.
  const auto iso = [](UnixTime t) { return Format("%Y-%m-%dT%H:%M:%SZ", Broken(t, false)); };
  for (const ListedPass& p : list.passes) {
    nlohmann::ordered_json o;
    o["satellite"] = NameText(p.satellite);  // valid UTF-8, whatever bytes the record holds
    o["aos"] = iso(p.aos);
    o["tca"] = iso(p.tca);
    o["los"] = iso(p.los);
    o["aos_azimuth"] = AzimuthDecimal(p.pass.aosAzimuth);
    o["tca_azimuth"] = AzimuthDecimal(p.pass.tcaAzimuth);
    o["los_azimuth"] = AzimuthDecimal(p.pass.losAzimuth);
    o["max_elevation"] = OneDecimal(p.pass.maxElevation);
    o["orbit"] = OrbitNumber(p.pass.aosOrbit);
    o["revolution"] = p.revolution;
    o["in_progress"] = p.pass.inProgress;
    if (p.decaysFast) o["decays_fast"] = true;
    const bool visible = p.light.seen == Seen::Visible;
    o["visibility"] = SeenText(p.light.seen);
    // Null instead of a missing key, so a reader finds both keys on every pass. Both arms are
    // wrapped in ordered_json because the two sides of ?: need a common type.
    o["visible_from"] = visible ? nlohmann::ordered_json(iso(p.visibleFrom)) : nlohmann::ordered_json(nullptr);
    o["visible_to"] = visible ? nlohmann::ordered_json(iso(p.visibleTo)) : nlohmann::ordered_json(nullptr);
    // The first word becomes the prefix of three keys, aos_sunlit and so on; the pointers look
    // into `p`, which outlives the loop.
    const std::pair<const char*, const PointLight*> points[] = {
        {"aos", &p.light.aos}, {"tca", &p.light.tca}, {"los", &p.light.los}};
    for (const auto& [point, light] : points) {
      o[std::string(point) + "_sunlit"] = light->sunlit;
      o[std::string(point) + "_station_dark"] = light->stationDark();
      o[std::string(point) + "_sun_elevation"] = std::round(light->sunElevation * 10.0) / 10.0;
    }
    // Without a horizon of the station's own, the 0-degree times have no keys at all, unlike
    // visible_from.
    if (list.ownHorizon) {
      o["aos_0deg"] = iso(p.aos0);
      o["los_0deg"] = iso(p.los0);
    }
    array.push_back(std::move(o));
  }
  // An empty list gives [] and a line end. dump throws on a string that is not valid UTF-8, so a
  // new text field has to go through NameText or be plain ASCII.
  return array.dump(2) + "\n";
}

// The steady lines in TextOutput's wording, for output whose format has no room for them; empty
// when the list has no such satellite.
std::string SteadyLines(const PassList& list) {
  std::string out;
  for (const SteadySatellite& s : list.steady) out += SteadyText(s) + "\n";
  return out;
}

}  // namespace passes
