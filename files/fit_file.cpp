/*
 * Turns fit entries into the text of the fit file and back, and finds the entry that belongs to a
 * raw element record. Writer and parser share one set of keys, so a change to a line in
 * FitFileText needs the same change in ParseFitFile and kKeys. The parser gathers the lines of an
 * entry, checks them together when the entry ends, and gives up all entries at the first problem.
 * The functions at the end take parsed entries and tie them to slots by their stored bytes, so a
 * record edited since its fit no longer finds one.
 */
#include "files/fit_file.h"
#include "files/station_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

#include "file_read/file_read.h"
#include "format/calendar.h"
#include "format/decimal.h"
#include "format/text.h"

namespace files {

namespace {

// Twenty entries of well under a kilobyte: a megabyte is far more than the file needs.
constexpr std::size_t kReadLimit = std::size_t{1} << 20;

// Text as the file writes it; `word` escapes blanks too, for a value among others.
std::string Escaped(const std::string& text, bool word = false) {
  // A line feed becomes \x0A, so a value cannot end its own line, and a backslash becomes \x5C, so
  // Unescaped can tell it from an escape. With `word`, "A B" becomes "A\x20B" and stays one word
  // for Words. Bytes from 0x80 up pass unchanged.
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\' || (word && c == ' ')) {
      out += format::Printed("\\x%02X", byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // An escape takes four characters, and the length is tested before they are looked at: "\x4"
    // at the end of the text is refused. Only the capital hexadecimal digits that Escaped writes
    // are taken.
    if (i + 4 > text.size() || text[i + 1] != 'x') return std::nullopt;
    unsigned value = 0;
    for (std::size_t k = i + 2; k < i + 4; ++k) {
      const char c = text[k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    out += static_cast<char>(value);
    // Three steps here and one from the loop pass the four characters of the escape.
    i += 3;
  }
  return out;
}

// 17 significant digits bring back the same double, and 9 the same float: 0.1f is written
// 0.100000001 and reads back as 0.1f.
std::string Exact(double value) { return format::Printed("%.17g", value); }
std::string Exact(float value) { return format::Printed("%.9g", static_cast<double>(value)); }
std::string Rounded(double value, int decimals) { return format::Printed("%.*f", decimals, value); }

std::string IsoTime(std::int64_t t) { return format::UtcText(t, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<std::int64_t> ParseIsoTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  // sscanf returns 6 even when the Z is missing, but then %n is not reached and `used` stays 0.
  // Comparing it with the length therefore refuses a missing Z as well as text after it.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &year, &month, &day, &hour, &minute, &second, &used) != 6 ||
      static_cast<std::size_t>(used) != text.size() || month < 1 || month > 12 || day < 1 ||
      day > format::DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  return format::UnixSeconds(year, month, day, hour, minute, second);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Digits, with a sign at most, of a number far below what a long holds.
std::optional<long> WholeNumber(const std::string& text) {
  // The number passes through a double, which holds whole numbers exactly up to 2^53, about 9e15,
  // so the limit of 1e15 loses no digit. A decimal point is refused even in 12.0.
  const std::optional<double> value = format::ParseDecimal(text, format::Exponent::None);
  if (!value || std::fabs(*value) > 1e15 || text.find('.') != std::string::npos) return std::nullopt;
  return static_cast<long>(*value);
}

// The keys of an entry, each once, in the order written.
const char* const kKeys[] = {"record", "stored", "window", "days",    "rms",    "decays-fast", "station", "source",
                             "name",   "catalog", "epoch", "elements", "precise", "motion",     "bstar"};
// The keys an entry may leave out.
bool Optional(const std::string& key) { return key == "decays-fast" || key == "station"; }

}  // namespace

// The blank line written before each "record" ends the previous entry for ParseFitFile, and the
// heading lines start with # so that it skips them.
std::string FitFileText(const FitFile& file) {
  std::string text =
      "# ELEMENTS.FIT: the fit of each fitted record of ELEMENTS.DAT to SGP4 and the published\n"
      "# set it was made from, written by element-import (man 5 orbit-suite).\n";
  for (const FitEntry& e : file.entries) {
    const KeptSet& s = e.set;
    text += "\nrecord " + Escaped(e.record) + "\n";
    text += "stored ";
    // Two capital digits a byte, 124 for the 62 bytes; the parser refuses small letters and any
    // other length.
    for (const std::uint8_t byte : e.stored) text += format::Printed("%02X", byte);
    text += "\nwindow " + IsoTime(e.from) + " " + IsoTime(e.to) + "\n";
    text += "days " + std::to_string(e.days) + "\n";
    // The one number written rounded: an rms of 1.237 reads back as 1.24.
    text += "rms " + Rounded(e.rms, 2) + "\n";
    // Exact: the hours the pass list tells are those the import told.
    if (e.holdsDays) text += "decays-fast " + Exact(*e.holdsDays) + "\n";
    if (e.station)
      text += "station " + Exact(e.station->latitude) + " " + Exact(e.station->westLongitude) + " " +
              Exact(e.station->height) + "\n";
    text += "source " + Escaped(s.source) + "\n";
    text += "name " + Escaped(s.name) + "\n";
    // The catalogue value shares its line with the number, so its blanks are escaped; source and
    // name run to the end of their lines and keep theirs.
    text += "catalog " + Escaped(s.catalog, true) + " " + std::to_string(s.catalogNumber) + "\n";
    text += "epoch " + std::to_string(s.epochYear) + " " + Exact(s.epochDay) + "\n";
    text += "elements " + Exact(s.inclination) + " " + Exact(s.raan) + " " + Exact(s.eccentricity) + " " +
            Exact(s.argPerigee) + " " + Exact(s.meanAnomaly) + "\n";
    text += "precise " + Exact(s.preciseInclination) + " " + Exact(s.preciseRaan) + " " + Exact(s.preciseEccentricity) +
            " " + Exact(s.preciseArgPerigee) + " " + Exact(s.preciseMeanAnomaly) + "\n";
    text += "motion " + Exact(s.meanMotion) + " " + Exact(s.meanMotionDot) + " " + std::to_string(s.revolution) + "\n";
    text += "bstar " + Exact(s.bstar) + "\n";
  }
  return text;
}

// Lines are collected in `keys` until a blank line, the next "record" line or the end of the text
// hands them to `close`. `found` is set even when parsing fails, so a bad file can be told from a
// missing one.
FitFileRead ParseFitFile(const std::string& text, const std::string& path) {
  FitFileRead read;
  read.found = true;
  std::map<std::string, std::string> keys;  // of the entry being read
  int entryLine = 0, number = 0;
  std::string problem;
  // Keeps the first problem only, and returns false so that `close` can report and leave in one
  // statement.
  auto fail = [&](int line, const std::string& what) {
    if (problem.empty()) problem = path + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  // The entry of `keys`, begun at line `entryLine`.
  auto close = [&]() {
    // No lines collected means nothing to store, so repeated blank lines do no harm.
    if (keys.empty()) return true;
    for (const char* key : kKeys)
      if (!keys.count(key) && !Optional(key))
        return fail(entryLine, std::string("the entry has no \"") + key + "\" line");
    FitEntry e;
    KeptSet& s = e.set;
    // The required keys are known to be present from here on, so [] finds them and adds no empty
    // ones.
    const auto record = Unescaped(keys["record"]);
    if (!record || record->empty()) return fail(entryLine, "the record's name is not text");
    e.record = *record;
    const std::string& hex = keys["stored"];
    // With the length settled first, the loop below stays inside the text. The pair "3F" gives 3 *
    // 16 + 15 = 63.
    if (hex.size() != 2 * e.stored.size()) return fail(entryLine, "\"stored\" is not the record's 62 bytes in hexadecimal");
    for (std::size_t i = 0; i < e.stored.size(); ++i) {
      unsigned value = 0;
      for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
        const char c = hex[k];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return fail(entryLine, "\"stored\" is not the record's 62 bytes in hexadecimal");
        value = value * 16 + static_cast<unsigned>(digit);
      }
      e.stored[i] = static_cast<std::uint8_t>(value);
    }
    const std::vector<std::string> window = Words(keys["window"]);
    // The count of words is tested before a word is taken, so a short line gives nullopt instead
    // of a read past the end. The other lines of several values follow the same pattern.
    const auto from = window.size() == 2 ? ParseIsoTime(window[0]) : std::nullopt;
    const auto to = window.size() == 2 ? ParseIsoTime(window[1]) : std::nullopt;
    if (!from || !to || *to <= *from) return fail(entryLine, "\"window\" is not two times (UTC), the later second");
    e.from = *from;
    e.to = *to;
    const auto days = WholeNumber(keys["days"]);
    if (!days || *days < 1 || *days > 366) return fail(entryLine, "\"days\" is not a number of days");
    e.days = static_cast<int>(*days);
    const auto rms = format::ParseDecimal(keys["rms"]);
    if (!rms || *rms < 0 || *rms > 1e6) return fail(entryLine, "\"rms\" is not a distance in km");
    e.rms = *rms;
    // Asked with count, since [] would add an empty value for a line the entry may leave out.
    if (keys.count("decays-fast")) {
      e.holdsDays = format::ParseDecimal(keys["decays-fast"]);
      if (!e.holdsDays || *e.holdsDays < 0 || *e.holdsDays > 366)
        return fail(entryLine, "\"decays-fast\" is not a number of days");
    }
    if (keys.count("station")) {
      const std::vector<std::string> place = Words(keys["station"]);
      const auto lat = place.size() == 3 ? format::ParseDecimalSingle(place[0]) : std::nullopt;
      const auto lon = place.size() == 3 ? format::ParseDecimalSingle(place[1]) : std::nullopt;
      const auto height = place.size() == 3 ? format::ParseDecimal(place[2]) : std::nullopt;
      if (!lat || !lon || !height || !FitStationUsable(FitStation{*lat, *lon, *height}))
        return fail(entryLine, "\"station\" is not a latitude, a west longitude and a height in metres");
      e.station = FitStation{*lat, *lon, *height};
    }
    const auto source = Unescaped(keys["source"]), name = Unescaped(keys["name"]);
    if (!source || !name) return fail(entryLine, "the set's source or name is not text");
    s.source = *source;
    s.name = *name;
    const std::vector<std::string> catalog = Words(keys["catalog"]);
    const auto catalogNumber = catalog.size() == 2 ? WholeNumber(catalog[1]) : std::nullopt;
    const auto catalogText = catalog.size() == 2 ? Unescaped(catalog[0]) : std::nullopt;
    if (!catalogNumber || *catalogNumber < 0 || !catalogText)
      return fail(entryLine, "\"catalog\" is not a catalogue number and its value");
    s.catalog = *catalogText;
    s.catalogNumber = *catalogNumber;
    const std::vector<std::string> epoch = Words(keys["epoch"]);
    const auto year = epoch.size() == 2 ? WholeNumber(epoch[0]) : std::nullopt;
    const auto day = epoch.size() == 2 ? format::ParseDecimal(epoch[1]) : std::nullopt;
    if (!year || *year < 0 || *year > 99 || !day || *day < 1 || *day >= 367)
      return fail(entryLine, "\"epoch\" is not a two-digit year and a day of the year");
    s.epochYear = static_cast<int>(*year);
    s.epochDay = *day;
    const std::vector<std::string> single = Words(keys["elements"]), precise = Words(keys["precise"]);
    if (single.size() != 5 || precise.size() != 5) return fail(entryLine, "\"elements\" and \"precise\" need 5 numbers each");
    // The order of these pointers must match the order in which FitFileText writes the "elements"
    // and "precise" lines; a swap would still parse and put angles in the wrong fields.
    float* singles[] = {&s.inclination, &s.raan, &s.eccentricity, &s.argPerigee, &s.meanAnomaly};
    double* doubles[] = {&s.preciseInclination, &s.preciseRaan, &s.preciseEccentricity, &s.preciseArgPerigee,
                         &s.preciseMeanAnomaly};
    for (std::size_t i = 0; i < 5; ++i) {
      const auto a = format::ParseDecimalSingle(single[i]);
      const auto b = format::ParseDecimal(precise[i]);
      if (!a || !b) return fail(entryLine, "\"elements\" and \"precise\" need 5 numbers each");
      *singles[i] = *a;
      *doubles[i] = *b;
    }
    const std::vector<std::string> motion = Words(keys["motion"]);
    const auto n = motion.size() == 3 ? format::ParseDecimal(motion[0]) : std::nullopt;
    const auto ndot = motion.size() == 3 ? format::ParseDecimal(motion[1]) : std::nullopt;
    const auto revolution = motion.size() == 3 ? WholeNumber(motion[2]) : std::nullopt;
    if (!n || !ndot || !revolution)
      return fail(entryLine, "\"motion\" is not a mean motion, a decay and a revolution number");
    s.meanMotion = *n;
    s.meanMotionDot = *ndot;
    s.revolution = *revolution;
    const auto bstar = format::ParseDecimal(keys["bstar"]);
    if (!bstar) return fail(entryLine, "\"bstar\" is not a number");
    s.bstar = *bstar;
    // `s` refers into `e`, so it must not be used after the move. Without the clear, the next
    // blank line would store the same entry again.
    read.file.entries.push_back(std::move(e));
    keys.clear();
    return true;
  };

  std::size_t at = 0;
  while (at < text.size() && problem.empty()) {
    std::size_t end = text.find('\n', at);
    // A last line without a line feed runs to the end of the text; `at` then lies past the end and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // Without this, a blank line of a file with CR LF endings would hold a CR and be taken for an
    // unknown key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      // The result can be dropped: a failure leaves its text in `problem`, which ends the loop.
      close();
      continue;
    }
    // Only the first blank divides the line, so the value keeps its own: "name OSCAR 10" gives
    // "name" and "OSCAR 10". A line without a blank is all key with an empty value.
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) {
      // A line of other bytes (another file, noise) is named by its start.
      constexpr std::size_t kShown = 24;
      const std::string shown = Escaped(key.substr(0, kShown)) + (key.size() > kShown ? "..." : "");
      fail(number, std::string("\"").append(shown).append("\" is not an item of the file"));
      break;
    }
    if (key == "record") {
      // A "record" line also ends the entry before it, so the blank line between entries may be
      // missing. `entryLine` moves on only afterwards, as the messages of `close` name the line
      // where the finished entry began.
      if (!close()) break;
      entryLine = number;
    } else if (keys.empty()) {
      fail(number, std::string("\"").append(key).append("\" before the entry's \"record\" line"));
      break;
    }
    if (keys.count(key)) {
      fail(number, std::string("\"").append(key).append("\" twice in one entry"));
      break;
    }
    keys[key] = value;
  }
  // The last entry may have no line after it that would close it.
  if (problem.empty()) close();
  if (!problem.empty()) {
    // Entries read before the problem are dropped too, so a caller gets the whole file or none of
    // it.
    read.file.entries.clear();
    read.error = problem;
  }
  return read;
}

FitFileRead ReadFitFile(const std::string& path) {
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, kReadLimit);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) return {};
  // A file cut at the limit is refused and not parsed, because the cut could fall between two
  // entries and the rest would pass for a complete, shorter file.
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok || bytes.cut()) {
    FitFileRead read;
    read.found = true;
    read.error = bytes.cut() ? path + ": cannot be read: it is larger than 1 MiB"
                             : path + ": cannot be read: " + file_read::ReadFailure(bytes);
    return read;
  }
  return ParseFitFile(bytes.bytes, path);
}

Status WriteFitFile(const FitFile& file, const std::string& path) {
  return ReplaceFileAtomically(path, FitFileText(file));
}

std::string HoldingText(double days) {
  // Hours are told up to 47, since from 47.5 on they would round to 48; there the text changes to
  // "about 2 days" (47.5 / 24 = 1.98). 1.4 hours gives "about 1 hour", and 1.5 gives "about 2
  // hours".
  const double hours = days * 24.0;
  if (hours < 1.0) return "less than an hour";
  return hours < 47.5 ? format::Printed("about %.0f hour%s", hours, hours < 1.5 ? "" : "s")
                      : format::Printed("about %.0f days", days);
}

const FitEntry* EntryOfRecord(const FitFile& file, const RawRecord& raw) {
  // The beacon frequency is the last field: set in the element editor, it leaves the
  // fitted elements as they were.
  constexpr auto kFitted = static_cast<std::ptrdiff_t>(element_layout::kBeaconFreq);
  // Compares the first 58 of the 62 bytes, name included, so a renamed record no longer matches.
  // The first match wins. The pointer leads into `file.entries` and holds only while that list
  // lives unchanged.
  for (const FitEntry& e : file.entries)
    if (std::equal(e.stored.begin(), e.stored.begin() + kFitted, raw.begin())) return &e;
  return nullptr;
}

names::Satellite RecordSatellite(const std::string& name, const RawRecord& raw, const FitFile& fits) {
  // The record's own name comes first; the published one joins it only when it is not empty and
  // differs. Without a matching fit the catalogue number stays unset.
  names::Satellite satellite{{name}, std::nullopt};
  if (const FitEntry* entry = EntryOfRecord(fits, raw)) {
    if (!entry->set.name.empty() && entry->set.name != name) satellite.names.push_back(entry->set.name);
    satellite.catalog = entry->set.catalogNumber;
  }
  return satellite;
}

bool FitStationUsable(const FitStation& station) {
  // Longitudes of either sign pass, from -360 to 360. A NaN fails these comparisons and is
  // refused.
  return std::fabs(station.latitude) <= 90.0f && std::fabs(station.westLongitude) <= 360.0f &&
         StationHeightUsable(station.height);
}

bool StationMoved(const FitEntry& entry, const std::optional<FitStation>& station) {
  // A station missing on either side does not count as moved. The comparison is exact, which works
  // because the station is written with enough digits to read back the same.
  return station && entry.station && !(*entry.station == *station);
}

std::vector<std::string> FitsOutOfDate(const ElementFile& elements, const FitFile& fits, std::int64_t now,
                                       const std::optional<FitStation>& station) {
  std::vector<std::string> names;
  for (int slot = 1; slot <= kMaxSatellites; ++slot) {
    const RawRecord raw = elements.ReadRaw(slot);
    // An empty slot is passed over and does not end the scan, unlike in ReadSatelliteList, so
    // records behind a gap are looked at too.
    if (IsEmptySlot(raw)) continue;
    const FitEntry* e = EntryOfRecord(fits, raw);
    // A window that ends at `now` is already over. A record without a fit is left out, and so is a
    // fit whose record is no longer in a slot.
    if (e != nullptr && (e->to <= now || StationMoved(*e, station))) names.push_back(e->record);
  }
  return names;
}

}  // namespace files
