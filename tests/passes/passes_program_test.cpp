// The passes program: its three output forms read back, the filters, a run of the
// real predictor beside it, and its answers to bad arguments and files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "files/element_file.h"
#include "files/station_file.h"
#include "format/calendar.h"
#include "tests/passes/ical_reader.h"
#include "tests/passes/sample_satellites.h"
#include "files/fit_file.h"
#include "files/satellite_table.h"
#include "tests/support/run_program.h"
#include "tests/support/station_folder.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderFiles;
using test_support::FreshFolder;
using test_support::ReadFile;
using test_support::WriteFile;

// Seconds since 1970 in UTC, with month and day counted from 1. The time of day defaults to
// midnight, so Utc(2026, 12, 1) is the start of the December span the tests use.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return format::UnixSeconds(y, mo, d, h, mi, s);
}

// "YYYY-MM-DDTHH:MM:SSZ" and nothing else.
std::int64_t ParseIso(const std::string& text) {
  // Each digit becomes 9 before the comparison, so one fixed pattern checks separators and field
  // widths at once: "2026-12-01T00:00:00Z" turns into "9999-99-99T99:99:99Z". Only the shape is
  // checked; a month of 13 would pass here.
  std::string shape = text;
  for (char& c : shape) c = c >= '0' && c <= '9' ? '9' : c;
  EXPECT_EQ(shape, "9999-99-99T99:99:99Z") << text;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s);
  return Utc(y, mo, d, h, mi, s);
}

// Azimuths run from 0 up to, not including, 360.
void ExpectAzimuths(std::initializer_list<double> azimuths) {
  for (double a : azimuths) {
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 360.0);
  }
}

// The smaller angle between two azimuths.
double AzimuthApart(double a, double b) {
  // Going round the circle: 359.8 and 0.3 differ by 359.5 as numbers, and 360 - 359.5 gives the
  // true 0.5 degrees. Both azimuths must lie in 0 to 360, or the result can come out negative.
  const double d = std::fabs(a - b);
  return std::min(d, 360.0 - d);
}

// A station folder with the sample satellites and the Greenwich station.
fs::path StationFolder(const std::string& name, std::vector<orbit::Satellite> sats = {}) {
  return test_support::StationFolder(name, sats.empty() ? test_support::SampleSatellites() : sats);
}

// What one run of the passes program left behind. The status stays -1 unless the command ended by
// a normal exit, so it cannot be mistaken for one of the program's own codes 0 to 3.
struct Result {
  int status = -1;
  std::string out, err;
};

// Wraps a word for the shell in single quotes, inside which nothing is special except the quote
// itself. That one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Names with commas and double quotes reach the program unchanged this way.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs passes in `dir`; ORBIT_CLOCK is kSampleSetsClock unless `env` gives it.
Result Passes(const fs::path& dir, const std::vector<std::string>& args, const std::string& env = "") {
  std::string command = "cd ";
  command.append(Quote(dir.string())).append(" && ORBIT_CLOCK=").append(Quote(test_support::kSampleSetsClock));
  command.append(" ").append(env).append(" ").append(Quote(PASSES_BINARY));
  for (const std::string& a : args) command.append(" ").append(Quote(a));
  command += " >.out 2>.err";
  const int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(dir / ".out");
  r.err = ReadFile(dir / ".err");
  return r;
}

struct Listed {
  std::string satellite;
  std::int64_t aos = 0, tca = 0, los = 0;
  double aosAz = 0, tcaAz = 0, losAz = 0, maxEl = 0;
  long orbit = 0;
  long revolution = 0;
  bool inProgress = false;
  std::string visibility;                     // visible, sunlit or eclipsed
  std::int64_t visibleFrom = 0, visibleTo = 0;  // 0 unless visible
};

// The part of a visible pass one can see lies inside the pass; other passes have none.
void ExpectVisibility(const Listed& l) {
  EXPECT_TRUE(l.visibility == "visible" || l.visibility == "sunlit" || l.visibility == "eclipsed") << l.visibility;
  if (l.visibility == "visible") {
    EXPECT_LE(l.aos, l.visibleFrom);
    EXPECT_LT(l.visibleFrom, l.visibleTo);
    EXPECT_LE(l.visibleTo, l.los);
  } else {
    EXPECT_EQ(l.visibleFrom, 0);
    EXPECT_EQ(l.visibleTo, 0);
  }
}

// The fields of every pass; over the station's own horizon, also the 0-degree AOS and LOS.
const std::set<std::string> kJsonKeys = {
    "satellite",        "aos",          "tca",          "los",           "aos_azimuth",        "tca_azimuth",
    "los_azimuth",      "max_elevation", "orbit",       "revolution",    "in_progress",        "visibility",
    "visible_from",
    "visible_to",       "aos_sunlit",   "tca_sunlit",   "los_sunlit",    "aos_station_dark",   "tca_station_dark",
    "los_station_dark", "aos_sun_elevation", "tca_sun_elevation", "los_sun_elevation"};
const std::set<std::string> kHorizonKeys = {"aos_0deg", "los_0deg"};

std::vector<Listed> FromJson(const std::string& text, bool ownHorizon = false) {
  std::vector<Listed> list;
  const nlohmann::json array = nlohmann::json::parse(text);
  EXPECT_TRUE(array.is_array());
  std::set<std::string> expected = kJsonKeys;
  if (ownHorizon) expected.insert(kHorizonKeys.begin(), kHorizonKeys.end());
  for (const nlohmann::json& o : array) {
    std::set<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.insert(it.key());
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(o["satellite"].is_string() && o["aos"].is_string() && o["tca"].is_string() && o["los"].is_string());
    EXPECT_TRUE(o["aos_azimuth"].is_number() && o["tca_azimuth"].is_number() && o["los_azimuth"].is_number() &&
                o["max_elevation"].is_number());
    EXPECT_TRUE(o["orbit"].is_number_integer()) << o["orbit"];
    EXPECT_TRUE(o["in_progress"].is_boolean());
    Listed l;
    l.satellite = o["satellite"];
    l.aos = ParseIso(o["aos"]);
    l.tca = ParseIso(o["tca"]);
    l.los = ParseIso(o["los"]);
    l.aosAz = o["aos_azimuth"];
    l.tcaAz = o["tca_azimuth"];
    l.losAz = o["los_azimuth"];
    l.maxEl = o["max_elevation"];
    l.orbit = o["orbit"];
    EXPECT_TRUE(o["revolution"].is_number_integer()) << o["revolution"];
    l.revolution = o["revolution"];
    l.inProgress = o["in_progress"];
    l.visibility = o["visibility"];
    if (!o["visible_from"].is_null()) l.visibleFrom = ParseIso(o["visible_from"]);
    if (!o["visible_to"].is_null()) l.visibleTo = ParseIso(o["visible_to"]);
    EXPECT_EQ(o["visible_from"].is_null(), l.visibility != "visible");
    EXPECT_EQ(o["visible_to"].is_null(), l.visibility != "visible");
    for (const char* point : {"aos", "tca", "los"}) {
      const std::string p = point;
      EXPECT_TRUE(o[p + "_sunlit"].is_boolean() && o[p + "_station_dark"].is_boolean());
      const double sun = o[p + "_sun_elevation"];
      EXPECT_DOUBLE_EQ(sun, std::round(sun * 10) / 10);
      // Dark with the Sun more than 6 degrees down (the elevation rounded to 0.1).
      if (std::fabs(sun + 6.0) > 0.05) {
        EXPECT_EQ(o[p + "_station_dark"].get<bool>(), sun < -6.0);
      }
    }
    // Visible only where the satellite is sunlit and the station dark at some point; at
    // AOS, TCA or LOS when both hold there.
    bool anyBoth = false;
    for (const char* point : {"aos", "tca", "los"}) {
      const std::string p = point;
      anyBoth = anyBoth || (o[p + "_sunlit"].get<bool>() && o[p + "_station_dark"].get<bool>());
    }
    if (anyBoth) {
      EXPECT_EQ(l.visibility, "visible");
    }
    if (l.visibility == "eclipsed") {
      EXPECT_FALSE(o["aos_sunlit"].get<bool>() || o["tca_sunlit"].get<bool>() || o["los_sunlit"].get<bool>());
    }
    ExpectVisibility(l);
    for (double v : {l.aosAz, l.tcaAz, l.losAz, l.maxEl}) EXPECT_DOUBLE_EQ(v, std::round(v * 10) / 10);
    ExpectAzimuths({l.aosAz, l.tcaAz, l.losAz});
    list.push_back(l);
  }
  return list;
}

// "HH:MM:SS" after a date, the day moved on when the time lies before the AOS.
std::int64_t TimeAfter(std::int64_t dayStart, std::int64_t notBefore, const std::string& hms) {
  // The text forms carry one date, that of the AOS, so later times must find their own day. With
  // an AOS at 23:58:00, a LOS of 00:05:00 first lands before it and is moved on by 86400 seconds.
  // A gap of 24 hours or more between two neighbouring times cannot be recovered from such texts.
  int h, m, s;
  EXPECT_EQ(std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s), 3) << hms;
  std::int64_t t = dayStart + h * 3600 + m * 60 + s;
  while (t < notBefore) t += 86400;
  return t;
}

// The fields of a CSV row; a quoted field may hold commas and doubled quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starts with one empty field, so that characters can be appended at once and each comma outside
  // quotes opens the next. A trailing comma therefore gives an empty last field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote has to be tested before a single one, or it would close and reopen the field
    // and be lost. The text "a,""b" goes: open, a, a comma kept because it is quoted, one quote
    // from the pair, b, close; the field is a,"b.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<Listed> FromCsv(const std::string& text) {
  std::vector<Listed> list;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "satellite,date,aos,aos_azimuth,tca,max_elevation,tca_azimuth,los,los_azimuth,duration,orbit,in_progress,"
            "visibility,visible_from,visible_to,revolution");
  while (std::getline(in, line)) {
    const std::vector<std::string> f = CsvFields(line);
    EXPECT_EQ(f.size(), 16u) << line;
    if (f.size() != 16) continue;
    Listed l;
    l.satellite = f[0];
    int y, mo, d;
    EXPECT_EQ(std::sscanf(f[1].c_str(), "%d-%d-%d", &y, &mo, &d), 3);
    const std::int64_t day = Utc(y, mo, d);
    l.aos = TimeAfter(day, day, f[2]);
    l.aosAz = std::stod(f[3]);
    l.tca = TimeAfter(day, l.aos, f[4]);
    l.maxEl = std::stod(f[5]);
    l.tcaAz = std::stod(f[6]);
    l.los = TimeAfter(day, l.tca, f[7]);
    l.losAz = std::stod(f[8]);
    int dh, dm, ds;
    EXPECT_EQ(std::sscanf(f[9].c_str(), "%d:%d:%d", &dh, &dm, &ds), 3);
    EXPECT_EQ(dh * 3600 + dm * 60 + ds, l.los - l.aos) << line;
    l.orbit = std::stol(f[10]);
    l.inProgress = f[11] == "yes";
    l.visibility = f[12];
    EXPECT_EQ(f[13].empty(), l.visibility != "visible") << line;
    EXPECT_EQ(f[14].empty(), l.visibility != "visible") << line;
    if (!f[13].empty()) l.visibleFrom = TimeAfter(day, l.aos, f[13]);
    if (!f[14].empty()) l.visibleTo = TimeAfter(day, l.visibleFrom, f[14]);
    l.revolution = std::stol(f[15]);
    ExpectVisibility(l);
    ExpectAzimuths({l.aosAz, l.tcaAz, l.losAz});
    list.push_back(l);
  }
  return list;
}

std::vector<Listed> FromText(const std::string& text, std::vector<std::string>& steady) {
  std::vector<Listed> list;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("Passes over G0ABC at 51.50 N 0.00 W from ", 0), 0u) << line;
  EXPECT_NE(line.find("times in UTC"), std::string::npos) << line;
  std::getline(in, line);  // column headings
  while (std::getline(in, line)) {
    char name[32], date[16], aos[16], tca[16], los[16], duration[16], seen[16], part[32] = "";
    double aosAz, maxEl, tcaAz, losAz;
    long orbit, revolution;
    const int fields =
        std::sscanf(line.c_str(), "%31s %15s %15s %lf %15s %lf %lf %15s %lf %15s %ld %ld %15s %31s", name, date, aos,
                    &aosAz, tca, &maxEl, &tcaAz, los, &losAz, duration, &orbit, &revolution, seen, part);
    if (fields < 13) {
      steady.push_back(line);
      continue;
    }
    Listed l;
    l.satellite = name;
    int y, mo, d;
    EXPECT_EQ(std::sscanf(date, "%d-%d-%d", &y, &mo, &d), 3);
    const std::int64_t day = Utc(y, mo, d);
    l.aos = TimeAfter(day, day, aos);
    l.tca = TimeAfter(day, l.aos, tca);
    l.los = TimeAfter(day, l.tca, los);
    l.aosAz = aosAz;
    l.maxEl = maxEl;
    l.tcaAz = tcaAz;
    l.losAz = losAz;
    l.orbit = orbit;
    l.revolution = revolution;
    l.inProgress = line.find("in progress") != std::string::npos;
    l.visibility = seen;
    if (l.visibility == "visible") {
      char from[16], to[16];
      EXPECT_EQ(std::sscanf(part, "%8[0-9:]-%8[0-9:]", from, to), 2) << line;
      l.visibleFrom = TimeAfter(day, l.aos, from);
      l.visibleTo = TimeAfter(day, l.visibleFrom, to);
    }
    ExpectVisibility(l);
    ExpectAzimuths({l.aosAz, l.tcaAz, l.losAz});
    list.push_back(l);
  }
  return list;
}

// A fixed start keeps the results independent of the clock of the machine. It is a midnight, so
// every pass already under way has exactly Utc(2026, 12, 1) as its AOS.
const std::vector<std::string> kDecember = {"--from", "2026-12-01 00:00", "--days", "2"};

// Takes the first list by value, so kDecember itself is not changed by the options added to a
// copy.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(PassesOutput, TheThreeFormsCarryTheSamePasses) {
  const fs::path dir = StationFolder("forms");
  const Result json = Passes(dir, With(kDecember, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<Listed> fromJson = FromJson(json.out);
  ASSERT_GT(fromJson.size(), 100u);
  EXPECT_NE(json.err.find("ESHAIL2    above the horizon over the whole span"), std::string::npos) << json.err;
  for (std::size_t i = 1; i < fromJson.size(); ++i) EXPECT_LE(fromJson[i - 1].aos, fromJson[i].aos);
  for (const Listed& l : fromJson) {
    EXPECT_LE(l.aos, l.tca);
    EXPECT_LE(l.tca, l.los);
    EXPECT_GE(l.maxEl, 0);
    EXPECT_EQ(l.inProgress, l.aos == Utc(2026, 12, 1));
  }

  const Result csv = Passes(dir, With(kDecember, {"--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, json.err);
  std::vector<std::string> steady;
  const Result text = Passes(dir, kDecember);
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<Listed> fromText = FromText(text.out, steady);
  ASSERT_EQ(steady.size(), 1u);
  EXPECT_EQ(steady[0].rfind("ESHAIL2    above the horizon over the whole span: azimuth ", 0), 0u);

  ASSERT_EQ(fromText.size(), fromJson.size());
  const std::vector<Listed> fromCsv = FromCsv(csv.out);
  ASSERT_EQ(fromCsv.size(), fromJson.size());
  for (std::size_t i = 0; i < fromJson.size(); ++i) {
    const Listed &j = fromJson[i], &c = fromCsv[i], &t = fromText[i];
    for (const Listed* o : {&c, &t}) {
      EXPECT_EQ(o->satellite, j.satellite);
      EXPECT_EQ(o->aos, j.aos);
      EXPECT_EQ(o->tca, j.tca);
      EXPECT_EQ(o->los, j.los);
      EXPECT_EQ(o->orbit, j.orbit);
      EXPECT_EQ(o->revolution, j.revolution);
      EXPECT_EQ(o->inProgress, j.inProgress);
      EXPECT_EQ(o->visibility, j.visibility);
      EXPECT_EQ(o->visibleFrom, j.visibleFrom);
      EXPECT_EQ(o->visibleTo, j.visibleTo);
    }
    EXPECT_DOUBLE_EQ(c.maxEl, j.maxEl);
    EXPECT_DOUBLE_EQ(c.aosAz, j.aosAz);
    EXPECT_NEAR(t.maxEl, j.maxEl, 0.051);
    EXPECT_LE(AzimuthApart(t.tcaAz, j.tcaAz), 0.51);
  }
}

TEST(PassesOutput, LocalTimeMovesTheTextTimesAndNamesTheZone) {
  const fs::path dir = StationFolder("local");
  const Result utc = Passes(dir, With(kDecember, {"--format", "csv"}));
  const Result local = Passes(dir, With(kDecember, {"--format", "csv", "--local"}), "TZ=Asia/Kolkata");
  const Result text = Passes(dir, With(kDecember, {"--local"}), "TZ=Asia/Kolkata");
  ASSERT_EQ(local.status, 0);
  EXPECT_NE(text.out.find("times in IST (UTC+05:30)"), std::string::npos) << text.out.substr(0, 200);
  const std::vector<Listed> u = FromCsv(utc.out), l = FromCsv(local.out);
  ASSERT_EQ(u.size(), l.size());
  // India keeps 5 h 30 min all year, so the shift is 19800 seconds for each pass. Equal counts and
  // a constant shift also show that --from is read as UTC in both runs; a start taken as local
  // time would have moved the span itself.
  for (std::size_t i = 0; i < u.size(); ++i) EXPECT_EQ(l[i].aos - u[i].aos, 5 * 3600 + 1800);
  const Result json = Passes(dir, With(kDecember, {"--format", "json", "--local"}), "TZ=Asia/Kolkata");
  EXPECT_EQ(json.out, Passes(dir, With(kDecember, {"--format", "json"})).out);  // JSON stays in UTC
}

TEST(PassesFilters, MinimumElevationAndSatellitesByName) {
  const fs::path dir = StationFolder("filters");
  const std::vector<Listed> all = FromJson(Passes(dir, With(kDecember, {"--format", "json"})).out);
  const Result high = Passes(dir, With(kDecember, {"--format", "json", "--min-elevation", "30"}));
  ASSERT_EQ(high.status, 0);
  std::vector<Listed> expected;
  for (const Listed& l : all)
    if (l.maxEl >= 30) expected.push_back(l);
  const std::vector<Listed> filtered = FromJson(high.out);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(filtered.size(), expected.size());
  for (std::size_t i = 0; i < filtered.size(); ++i) EXPECT_EQ(filtered[i].aos, expected[i].aos);
  EXPECT_LT(filtered.size(), all.size());

  // Names as hams type them: letter case, blanks and dashes do not count.
  const Result two = Passes(dir, With(kDecember, {"--format", "json", "--sat", "iss", "--sat", "Ao-10"}));
  ASSERT_EQ(two.status, 0) << two.err;
  std::size_t count = 0;
  for (const Listed& l : all) count += l.satellite == "ISS" || l.satellite == "AO10";
  const std::vector<Listed> picked = FromJson(two.out);
  EXPECT_EQ(picked.size(), count);
  for (const Listed& l : picked) EXPECT_TRUE(l.satellite == "ISS" || l.satellite == "AO10") << l.satellite;

  // A fitted record also answers to the published name and number ELEMENTS.FIT keeps.
  const orbit::Satellite so50 = test_support::SampleSatellite("SO50");
  files::FitFile fits;
  files::FitEntry entry;
  entry.record = "SO50";
  entry.stored = *files::EncodeElementRecord(files::ToRecord(so50));
  entry.from = 1764547200;
  entry.to = entry.from + 7 * 86400;
  entry.days = 7;
  entry.rms = 1.5;
  entry.set.name = "SAUDISAT 1C (SO-50)";
  entry.set.catalog = "27607";
  entry.set.catalogNumber = 27607;
  entry.set.epochYear = 26;
  entry.set.epochDay = 329.5;
  entry.set.meanMotion = 14.8;
  fits.entries.push_back(entry);
  ASSERT_TRUE(files::WriteFitFile(fits, (dir / "ELEMENTS.FIT").string()));
  std::size_t so50Passes = 0;
  for (const Listed& l : all) so50Passes += l.satellite == "SO50";
  ASSERT_GT(so50Passes, 0u);
  for (const char* key : {"27607", "saudisat 1c"}) {
    const Result byNumber = Passes(dir, With(kDecember, {"--format", "json", "--sat", key}));
    ASSERT_EQ(byNumber.status, 0) << key << ": " << byNumber.err;
    const std::vector<Listed> listed = FromJson(byNumber.out);
    EXPECT_EQ(listed.size(), so50Passes) << key;
    for (const Listed& l : listed) EXPECT_EQ(l.satellite, "SO50") << key;
  }
}

// A pass under way at the start is listed from the start, marked, and ends as before.
TEST(PassesOutput, PassUnderWayAtTheStart) {
  const fs::path dir = StationFolder("under-way");
  const std::vector<Listed> all = FromJson(Passes(dir, With(kDecember, {"--format", "json", "--sat", "ISS"})).out);
  ASSERT_GE(all.size(), 2u);
  // The second pass is taken because the first might itself be under way at the start and so have
  // no true AOS. Its TCA, a whole second in the output, becomes the start of the next run.
  const Listed& pass = all[1];
  std::tm t{};
  const std::time_t mid = static_cast<std::time_t>(pass.tca);
  gmtime_r(&mid, &t);
  char from[32];
  std::strftime(from, sizeof from, "%Y-%m-%d %H:%M:%S", &t);
  const std::vector<Listed> later = FromJson(
      Passes(dir, {"--from", from, "--days", "1", "--format", "json", "--sat", "ISS"}).out);
  ASSERT_FALSE(later.empty());
  EXPECT_TRUE(later[0].inProgress);
  // A run started at the TCA cannot know when the satellite rose, so it gives its own start as the
  // AOS. The LOS must be that of the full pass.
  EXPECT_EQ(later[0].aos, pass.tca);
  EXPECT_EQ(later[0].los, pass.los);
  EXPECT_FALSE(later[1].inProgress);
  EXPECT_EQ(later[1].aos, all[2].aos);
}

// The year's end: a list started on 31 December (counted on that year's days) and one
// started at midnight (on the new year's count, shifted for elements of the year
// before: by 366 days after a leap year) give the same passes after midnight.
TEST(PassesOutput, AcrossTheYearsEnd) {
  struct Case {
    int year;
    float epochYear;  // the elements' epoch day stays as it is
  };
  for (const Case c : {Case{2026, 26}, Case{2028, 28}}) {
    std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
    // Only the year is changed, so the same elements serve a common year and a leap year. On the
    // count of 2028, 1 January 2029 is day 367; after 2026 it is day 366.
    for (orbit::Satellite& sat : sats) sat.EpochYear = c.epochYear;
    const fs::path dir = StationFolder("year-end-" + std::to_string(c.year), sats);
    const std::string y = std::to_string(c.year), next = std::to_string(c.year + 1);
    // Both lists end at 06:00 on 1 January: 18:00 plus half a day, and midnight plus a quarter.
    // The hours after midnight are thus covered twice, once on each year's count.
    const std::vector<Listed> before =
        FromJson(Passes(dir, {"--from", y + "-12-31 18:00", "--days", "0.5", "--format", "json"}).out);
    const std::vector<Listed> after =
        FromJson(Passes(dir, {"--from", next + "-01-01 00:00", "--days", "0.25", "--format", "json"}).out);
    const std::int64_t midnight = Utc(c.year + 1, 1, 1);
    std::vector<const Listed*> fromBefore;
    bool acrossMidnight = false;
    for (const Listed& l : before) {
      // Only passes that rise after midnight can be compared. One that spans midnight has its real
      // AOS in the first list but the start of the span in the second, where the filter on
      // `inProgress` drops it.
      if (l.aos >= midnight && l.aos < midnight + 6 * 3600) fromBefore.push_back(&l);
      acrossMidnight = acrossMidnight || (l.aos < midnight && l.los > midnight);
    }
    std::vector<const Listed*> fromAfter;
    for (const Listed& l : after)
      if (!l.inProgress) fromAfter.push_back(&l);
    EXPECT_TRUE(acrossMidnight) << c.year;
    ASSERT_FALSE(fromAfter.empty()) << c.year;
    ASSERT_EQ(fromBefore.size(), fromAfter.size()) << c.year;
    for (std::size_t i = 0; i < fromAfter.size(); ++i) {
      EXPECT_EQ(fromBefore[i]->satellite, fromAfter[i]->satellite);
      // One second of slack, because the two runs reach the same instant through different day
      // numbers and may round to neighbouring seconds.
      EXPECT_NEAR(static_cast<double>(fromBefore[i]->aos), static_cast<double>(fromAfter[i]->aos), 1.0) << c.year;
      EXPECT_NEAR(static_cast<double>(fromBefore[i]->los), static_cast<double>(fromAfter[i]->los), 1.0) << c.year;
    }
  }
}

// Rounded to the shown decimal, an azimuth just below 360 is shown as 0: ten days of
// all satellites hold some that would round up.
TEST(PassesOutput, AzimuthsStayBelow360) {
  // An azimuth of 359.96 would print as 360.0 if it were only rounded. The readers reject that
  // through ExpectAzimuths, so the test has little to do but read all three forms.
  const fs::path dir = StationFolder("azimuths");
  const std::vector<std::string> span = {"--from", "2026-12-01 00:00", "--days", "10"};
  const Result json = Passes(dir, With(span, {"--format", "json"}));
  const Result csv = Passes(dir, With(span, {"--format", "csv"}));
  const Result text = Passes(dir, span);
  ASSERT_EQ(json.status + csv.status + text.status, 0);
  std::vector<std::string> steady;
  const std::size_t count = FromJson(json.out).size();  // the readers check the azimuths
  // Equal counts matter because FromCsv drops rows it cannot split and FromText moves odd lines to
  // `steady`; without them a skipped row would also skip its azimuth check.
  EXPECT_EQ(FromCsv(csv.out).size(), count);
  EXPECT_EQ(FromText(text.out, steady).size(), count);
}

// Near the horizon the model's rounding makes the elevation a staircase that crosses 0
// more than once: such crossings belong to the pass they border, so the passes of one
// satellite follow each other without overlapping.
TEST(PassesOutput, PassesOfOneSatelliteNeverOverlap) {
  const fs::path dir = StationFolder("overlap");
  const Result json = Passes(dir, {"--from", "2026-12-01 00:00", "--days", "30", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  std::map<std::string, const Listed*> last;
  const std::vector<Listed> listed = FromJson(json.out);
  for (const Listed& l : listed) {
    // The map gives a null pointer for a satellite not met before, which skips its first pass. The
    // list is in order of AOS, so the stored entry is that satellite's previous pass. The pointers
    // stay valid because `listed` does not change during the loop.
    if (const Listed* before = last[l.satellite]) {
      EXPECT_GT(l.aos, before->los) << l.satellite << " passes at " << before->aos << " and " << l.aos;
    }
    last[l.satellite] = &l;
  }
}

// A record name is bytes of the PC's character set: the outputs carry it as UTF-8 (the
// JSON stays valid whatever the bytes), and CSV quotes it when it holds a comma or a
// quote, and puts an apostrophe before one a spreadsheet would take for a formula.
TEST(PassesOutput, RecordNamesOfAnyBytes) {
  std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  sats.resize(2);
  sats[0].SatName = "\x82T,\"X";  // 0x82 shows as e acute
  sats[1].SatName = "=1+2";
  const std::string shown = "\xC3\xA9T,\"X";
  const fs::path dir = StationFolder("names", sats);
  const Result json = Passes(dir, With(kDecember, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Result csv = Passes(dir, With(kDecember, {"--format", "csv"}));
  const Result text = Passes(dir, kDecember);
  const std::vector<Listed> fromJson = FromJson(json.out), fromCsv = FromCsv(csv.out);
  ASSERT_EQ(fromCsv.size(), fromJson.size());
  std::size_t named = 0;
  for (std::size_t i = 0; i < fromJson.size(); ++i) {
    const std::string& name = fromJson[i].satellite;
    EXPECT_EQ(fromCsv[i].satellite, name.front() == '=' ? "'" + name : name);
    named += name == shown;
  }
  EXPECT_GT(named, 0u);
  EXPECT_NE(csv.out.find("\n\"\xC3\xA9T,\"\"X\","), std::string::npos) << csv.out.substr(0, 300);
  EXPECT_NE(csv.out.find("\n\"'=1+2\","), std::string::npos) << csv.out.substr(0, 300);
  EXPECT_EQ(csv.out.find("\n=1+2,"), std::string::npos);
  EXPECT_NE(text.out.find("\n" + shown + "      2026-12-0"), std::string::npos) << text.out.substr(0, 300);
  // --sat takes the name as it is shown (any letter case).
  const Result picked = Passes(dir, With(kDecember, {"--format", "json", "--sat", "\xC3\xA9t,\"x"}));
  ASSERT_EQ(picked.status, 0) << picked.err;
  EXPECT_EQ(FromJson(picked.out).size(), named);
}

// A temporary file that a writer killed while saving ELEMENTS.DAT left goes, as at the
// start of every program; a file of another name stays.
TEST(PassesOutput, StaleTemporaryFilesOfTheElementFileGo) {
  const fs::path dir = StationFolder("stale-temporary");
  WriteFile(dir / ".ELEMENTS.DAT.tmpAbC123", "left by a kill");
  WriteFile(dir / ".ELEMENTS.DAT.keep", "not a temporary file");
  ASSERT_EQ(Passes(dir, kDecember).status, 0);
  EXPECT_FALSE(fs::exists(dir / ".ELEMENTS.DAT.tmpAbC123"));
  EXPECT_TRUE(fs::exists(dir / ".ELEMENTS.DAT.keep"));
}

// A mean anomaly of 1e38 degrees: the model's orbit count (2.7e35) is beyond every
// integer type. JSON gives the orbit as the number it is, the revolution number its last
// three digits; no form shows a number that is not one. From the equator, where this
// far satellite rises and sets once a day.
TEST(PassesOutput, AnOrbitCountBeyondTheIntegers) {
  std::vector<orbit::Satellite> sats = {test_support::SampleSatellite("ISS")};
  sats[0].MeanAnomaly = 9.87948667e+37f;
  sats[0].MeanMotion = 5e-5;
  const fs::path dir = StationFolder("count-beyond", sats);
  files::StationParameters equator = test_support::GreenwichStation();
  equator.StationLat = 0;
  ASSERT_TRUE(files::WriteStationFile((dir / "QTH.DAT").string(), equator).ok);
  const Result json = Passes(dir, With(kDecember, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json array = nlohmann::json::parse(json.out);
  ASSERT_FALSE(array.empty()) << json.out;
  for (const nlohmann::json& o : array) {
    EXPECT_TRUE(o["orbit"].is_number_float()) << o;
    EXPECT_GT(o["orbit"].get<double>(), 1e35) << o;
    EXPECT_GE(o["revolution"].get<long>(), 0) << o;
    EXPECT_LE(o["revolution"].get<long>(), 999) << o;
  }
  for (const char* form : {"text", "csv", "ical"}) {
    const Result r = Passes(dir, With(kDecember, {"--format", form}));
    EXPECT_EQ(r.status, 0) << form << r.err;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("27443"), std::string::npos) << form << ": the orbit number's first digits\n" << r.out;
  }
}

// The heading tells the span and, where summer time begins inside it, both zones; a
// span without a pass says so.
TEST(PassesOutput, HeadingAndEmptyList) {
  const fs::path dir = StationFolder("heading");
  const Result utc = Passes(dir, kDecember);
  EXPECT_EQ(utc.out.rfind("Passes over G0ABC at 51.50 N 0.00 W from 2026-12-01 00:00:00 to 2026-12-03 00:00:00, "
                          "times in UTC\n", 0), 0u)
      << utc.out.substr(0, 200);
  // British summer time begins on 29 March 2026, inside the span. Two days are 48 hours, so a
  // start at 12:00 GMT ends at 13:00 BST and not at 12:00.
  const Result spring =
      Passes(dir, {"--from", "2026-03-28 12:00", "--days", "2", "--local", "--sat", "ISS"}, "TZ=Europe/London");
  EXPECT_NE(spring.out.find("from 2026-03-28 12:00:00 to 2026-03-30 13:00:00, times in GMT (UTC+00:00) and BST "
                            "(UTC+01:00)\n"),
            std::string::npos)
      << spring.out.substr(0, 200);
  const Result none = Passes(dir, With(kDecember, {"--sat", "AO10", "--min-elevation", "90"}));
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find("\nNo pass in this span.\n"), std::string::npos) << none.out;
  // An empty result is still a valid JSON array, so a program reading it needs no special case.
  EXPECT_EQ(Passes(dir, With(kDecember, {"--sat", "AO10", "--min-elevation", "90", "--format", "json"})).out, "[]\n");
}

// ---- Beside the predictor ----

struct Row {
  // One line of the predictor's table: the instant in seconds since 1970 and the elevation in
  // whole degrees.
  std::int64_t at = 0;
  int elevation = 0;
};

// The rows of a printer file of the predictor: the day from each page header (on the
// epoch year's count, here the inquiry year's), the time from each row.
std::vector<Row> PredictorRows(const std::string& printed, std::int64_t yearStart) {
  // The header's day number applies to all rows until the next header. Day 335 with a row starting
  // "0937:15" gives 334 days after 1 January, which is 1 December, plus 9 h 37 min 15 s; the four
  // digits before the colon are split by 100.
  std::vector<Row> rows;
  std::istringstream in(printed);
  std::string line;
  int day = -1;
  while (std::getline(in, line)) {
    int d;
    if (std::sscanf(line.c_str(), " - - - DAY # %d", &d) == 1) day = d;
    int hhmm, ss, az, el;
    if (line.size() > 8 && line[4] == ':' && std::sscanf(line.c_str(), "%4d:%2d %d %d", &hhmm, &ss, &az, &el) == 4)
      rows.push_back({yearStart + (day - 1) * 86400LL + (hhmm / 100) * 3600LL + (hhmm % 100) * 60LL + ss, el});
  }
  return rows;
}

TEST(PassesBesideThePredictor, EveryTableRowLiesInAListedPass) {
  const fs::path dir = StationFolder("predictor");
  const std::vector<Listed> listed = FromJson(Passes(dir, With(kDecember, {"--format", "json"})).out);
  const std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  int acrossMidnight = 0;
  for (std::size_t entry = 1; entry <= sats.size(); ++entry) {
    const std::string& name = sats[entry - 1].SatName;
    // Two days from 1 December 2026 0h in one-minute steps, to the printer.
    const std::string keys = "2026\n12\n1\n0\n0\n48\n0\n1\nP" + std::to_string(entry) + "\n0\n<Idle 1000000>x";
    // Without this, a run that printed nothing would leave the rows of the satellite before to be
    // read and checked under the wrong name.
    fs::remove(dir / "printer.prn");
    const test_support::Run run = test_support::RunHeadless(PREDICTOR_BINARY, dir, keys,
                                                            {{"ORBIT_PRINTER", (dir / "printer.prn").string()}});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::vector<Row> rows = PredictorRows(ReadFile(dir / "printer.prn"), Utc(2026, 1, 1));
    ASSERT_FALSE(rows.empty()) << name;
    for (const Row& row : rows) {
      bool inside = false;
      for (const Listed& l : listed) {
        if (l.satellite != name || row.at < l.aos || row.at > l.los) continue;
        inside = true;
        // The table's whole degrees stand no higher than the pass's highest elevation.
        EXPECT_LE(row.elevation, l.maxEl + 1.0) << name << " row at " << row.at;
      }
      // ESHAIL2 stands above the horizon throughout and is listed as such.
      EXPECT_TRUE(inside || name == "ESHAIL2") << name << " row at " << row.at;
    }
    // Looks for a pass whose AOS and LOS fall on different UTC days and which has table rows on
    // both of them. At least one is required at the end, so that the change of day in the table is
    // really exercised.
    for (const Listed& l : listed) {
      if (l.satellite != name || l.aos / 86400 == l.los / 86400) continue;
      bool before = false, after = false;
      for (const Row& row : rows) {
        before = before || (row.at >= l.aos && row.at / 86400 == l.aos / 86400);
        after = after || (row.at <= l.los && row.at / 86400 == l.los / 86400);
      }
      acrossMidnight += before && after;
    }
  }
  EXPECT_GT(acrossMidnight, 0);
}

// ---- Bad arguments and files ----

TEST(PassesErrors, BadArgumentsAreNamedWithStatus2) {
  const fs::path dir = StationFolder("bad-args");
  const std::map<std::string, std::string> before = FolderFiles(dir);
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"--days", "0"}, "--days \"0\""},
      {{"--days", "61"}, "--days \"61\""},
      {{"--days", "two"}, "--days \"two\""},
      {{"--days", "0x10"}, "--days \"0x10\""},
      {{"--days", "inf"}, "--days \"inf\""},
      {{"--min-elevation", "nan"}, "--min-elevation \"nan\""},
      {{"--jobs", "0"}, "--jobs \"0\" is not a whole number of threads from 1 to 1024"},
      {{"--jobs", "2.5"}, "--jobs \"2.5\""},
      {{"--jobs", "2e0"}, "--jobs \"2e0\""},
      {{"--jobs", "all"}, "--jobs \"all\""},
      {{"--jobs", "1025"}, "--jobs \"1025\""},
      {{"--from", "2026-02-30 10:00"}, "--from \"2026-02-30 10:00\""},
      {{"--from", "yesterday"}, "--from \"yesterday\""},
      {{"--from"}, "--from needs a value"},
      {{"--format", "xml"}, "--format \"xml\""},
      {{"--min-elevation", "-5"}, "--min-elevation \"-5\""},
      {{"--sat", "NOSUCH"}, "--sat NOSUCH"},
      {{"--sat", "AO-11"}, "passes: ELEMENTS.DAT: --sat AO-11 matches no satellite; there are ISS, SO50, AO7, AO10, "},
      {{"--frobnicate"}, "\"--frobnicate\""},
      {{"--local=yes"}, "--local takes no value"},
      {{"--screen", "--days", "3"}, "usage: passes --screen [--window]"},
  };
  for (const Case& c : cases) {
    const Result r = Passes(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << c.named;
  }
  // The usage line after a bad argument names every option of the list.
  const Result usage = Passes(dir, {"--days", "0"});
  for (const char* option : {"--from WHEN", "--days N", "--sat NAME", "--min-elevation DEG", "--visible", "--format",
                             "--before MIN", "--local", "--elements FILE", "--station FILE", "--horizon FILE|none",
                             "--jobs N", "--with PLACE", "--watch", "--exec COMMAND"})
    EXPECT_NE(usage.err.find(std::string("[") + option), std::string::npos) << option << " in " << usage.err;
  const Result clock = Passes(dir, {}, "ORBIT_CLOCK=soon");
  EXPECT_EQ(clock.status, 2);
  EXPECT_NE(clock.err.find("ORBIT_CLOCK=\"soon\""), std::string::npos);
  EXPECT_EQ(FolderFiles(dir), before);
}

// ORBIT_CLOCK starts the list when --from does not; the command reads no other setting,
// so one that only the screens use cannot stop it.
TEST(PassesClock, TheClockSettingStartsTheList) {
  const fs::path dir = StationFolder("clock");
  const Result from = Passes(dir, With(kDecember, {"--format", "csv"}));
  ASSERT_EQ(from.status, 0) << from.err;
  const struct {
    std::vector<std::string> args;
    const char* env;
  } cases[] = {
      {{"--days", "2", "--format", "csv"}, "ORBIT_CLOCK='12-01-2026 00:00:00'"},
      {{"--days", "2", "--format", "csv"}, "ORBIT_CLOCK='12-01-2026 00:00:00' ORBIT_GRAPHICS=paper"},
      {With(kDecember, {"--format", "csv"}), "ORBIT_CLOCK=soon"},
  };
  for (const auto& c : cases) {
    const Result r = Passes(dir, c.args, c.env);
    EXPECT_EQ(r.status, 0) << c.env << ": " << r.err;
    // The whole output is compared, which also shows that 12-01-2026 in the setting is month first
    // and means the same start as --from 2026-12-01.
    EXPECT_EQ(r.out, from.out) << c.env;
  }
}

TEST(PassesErrors, MissingAndUnusableFilesAreNamedWithStatus1) {
  struct Case {
    const char* name;
    const char* file;
    const char* bytes;  // nullptr: the file is removed; kFifo, kFolder: one stands there
    const char* named;
  };
  // These two are markers recognised by their address and not by their text, so the cases must use
  // the arrays themselves. An equal string literal written in a case would be taken as file
  // contents.
  static const char kFifo[] = "FIFO", kFolder[] = "folder";
  const Case cases[] = {
      {"no-station", "QTH.DAT", nullptr, "QTH.DAT is missing"},
      {"bad-station", "QTH.DAT", "abc,0,45,\"X\"\r\n", "QTH.DAT"},
      {"no-elements", "ELEMENTS.DAT", nullptr, "ELEMENTS.DAT is missing"},
      {"empty-elements", "ELEMENTS.DAT", "", "ELEMENTS.DAT holds no satellites"},
      {"fifo-elements", "ELEMENTS.DAT", kFifo,
       "ELEMENTS.DAT cannot be read: it is a FIFO (named pipe), not a regular file\n"},
      {"folder-elements", "ELEMENTS.DAT", kFolder, "ELEMENTS.DAT cannot be read: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = StationFolder(c.name);
    // The good file from StationFolder has to go first, because mkfifo fails on a name that
    // already exists. Opening a FIFO for reading waits for a writer, so a program that opened it
    // without looking at its type would hang this test.
    if (c.bytes == nullptr || c.bytes == kFifo || c.bytes == kFolder) fs::remove(dir / c.file);
    if (c.bytes == kFifo)
      ASSERT_EQ(mkfifo((dir / c.file).c_str(), 0644), 0);
    else if (c.bytes == kFolder)
      fs::create_directory(dir / c.file);
    else if (c.bytes != nullptr)
      WriteFile(dir / c.file, c.bytes);
    const std::map<std::string, std::string> before = FolderFiles(dir);
    const Result r = Passes(dir, kDecember);
    // Status 1 is for files, 2 for arguments.
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(FolderFiles(dir), before) << c.name;
  }
  const fs::path dir = StationFolder("named-files");
  fs::rename(dir / "QTH.DAT", dir / "home.qth");
  fs::rename(dir / "ELEMENTS.DAT", dir / "sats.dat");
  EXPECT_EQ(Passes(dir, With(kDecember, {"--station", "home.qth", "--elements", "sats.dat"})).status, 0);
}

// A watch in the background: `passes --watch ARGS` in `dir` with the environment `env`
// added, its output in .out and .err.
pid_t StartWatch(const fs::path& dir, const std::vector<std::string>& args, const std::string& env) {
  std::string command = "cd " + Quote(dir.string()) + " && exec env " + env + " " + Quote(PASSES_BINARY) + " --watch";
  for (const std::string& a : args) command.append(" ").append(Quote(a));
  command += " >.out 2>.err";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits (polling, with a limit far beyond what the run needs) until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// Ends the watch with SIGINT as Ctrl-C does; its exit status, -1 if it does not end.
int Interrupt(pid_t pid) {
  kill(pid, SIGINT);
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PassesWatch, TellsTheNextPassAheadAndRunsTheCommandWithThePassInItsEnvironment) {
  // A satellite whose record name a shell would take for a command: the watch never
  // puts a pass value in the command's text, only in its environment.
  std::vector<orbit::Satellite> sats = {test_support::SampleSatellite("ISS")};
  sats[0].SatName = "$(id>X)";
  const fs::path dir = StationFolder("watch", sats);
  const std::vector<Listed> listed = FromJson(Passes(dir, {"--from", "2026-12-01 00:00", "--format", "json"}).out);
  ASSERT_FALSE(listed.empty());
  const Listed& pass = listed.front();
  // The suite's clock two seconds before the notice a minute ahead of AOS.
  const std::string clock = format::UtcText(pass.aos - 62, "%m-%d-%Y %H:%M:%S");
  const pid_t pid = StartWatch(dir,
                               {"--before", "1", "--exec",
                                "printf '%s\\n' \"$ORBIT_EVENT\" \"$ORBIT_SAT\" \"$ORBIT_AOS\" \"$ORBIT_LOS\" "
                                "\"$ORBIT_AOS_AZ\" \"$ORBIT_MAX_EL\" > told.tmp && mv told.tmp told"},
                               "ORBIT_CLOCK='" + clock + "'");
  ASSERT_GT(pid, 0);
  const bool told = WaitFor([&] { return fs::exists(dir / "told"); });
  const int status = Interrupt(pid);
  ASSERT_TRUE(told) << ReadFile(dir / ".err");
  EXPECT_EQ(status, 130) << "Ctrl-C ends the watch at once";
  char azimuth[16], elevation[16];
  std::snprintf(azimuth, sizeof azimuth, "%.1f", pass.aosAz);
  std::snprintf(elevation, sizeof elevation, "%.1f", pass.maxEl);
  EXPECT_EQ(ReadFile(dir / "told"), "aos\n$(id>X)\n" + format::UtcText(pass.aos, "%Y-%m-%dT%H:%M:%SZ") + "\n" +
                                        format::UtcText(pass.los, "%Y-%m-%dT%H:%M:%SZ") + "\n" + azimuth + "\n" +
                                        elevation + "\n");
  EXPECT_FALSE(fs::exists(dir / "X")) << "a pass value was run as a command";
  const std::string out = ReadFile(dir / ".out");
  EXPECT_EQ(out.rfind(format::UtcText(pass.aos - 60, "%Y-%m-%d %H:%M:%S") + "  $(id>X)  AOS " +
                          format::UtcText(pass.aos, "%H:%M:%S") + " in 1:00, azimuth ",
                      0),
            0u)
      << out;
  EXPECT_NE(ReadFile(dir / ".err").find("passes: watching 1 satellite over 51.50 N 0.00 W"), std::string::npos);
}

// libfaketime, which moves a process's clock as a file says (faketime's package).
fs::path FakeTimeLibrary() {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                             "/usr/lib/faketime", "/usr/local/lib/faketime"})
    if (fs::exists(fs::path(folder) / "libfaketime.so.1")) return fs::path(folder) / "libfaketime.so.1";
  return {};
}

TEST(PassesWatch, AClockThatJumpsAheadNamesThePassesItJumpedOver) {
  // The computer's clock as libfaketime gives it from a file: five seconds before the
  // notice of the first pass, then, once the watch waits, past the second pass.
  const fs::path library = FakeTimeLibrary();
  ASSERT_FALSE(library.empty()) << "libfaketime (Debian's faketime) is not installed";
  const fs::path dir = StationFolder("watch-jump", {test_support::SampleSatellite("ISS")});
  const std::vector<Listed> listed = FromJson(Passes(dir, {"--from", "2026-12-01 00:00", "--format", "json"}).out);
  ASSERT_GE(listed.size(), 3u);
  const Listed &first = listed[0], &second = listed[1];
  const fs::path clockFile = dir / "clock";
  const auto setClock = [&](std::int64_t t) {
    WriteFile(fs::path(clockFile.string() + ".tmp"), "@" + format::UtcText(t, "%Y-%m-%d %H:%M:%S") + "\n");
    fs::rename(clockFile.string() + ".tmp", clockFile);
  };
  setClock(first.aos - 65);
  // Its own clock only: not the one a run of the whole suite under faketime gives it.
  const std::string env = "-u FAKETIME -u FAKETIME_SHARED TZ=UTC FAKETIME_NO_CACHE=1 FAKETIME_TIMESTAMP_FILE=" +
                          Quote(clockFile.string()) + " LD_PRELOAD=" + Quote(library.string()) +
                          " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
  const pid_t pid = StartWatch(dir, {"--before", "1", "--exec", "echo \"$ORBIT_EVENT\" >> ran"}, env);
  ASSERT_GT(pid, 0);
  const bool waiting = WaitFor([&] { return ReadFile(dir / ".err").find("passes: watching") != std::string::npos; });
  const std::int64_t woken = second.los + 120;
  if (waiting) setClock(woken);
  const bool jumped = WaitFor([&] { return ReadFile(dir / ".out").find("jumped ahead") != std::string::npos; });
  const int status = Interrupt(pid);
  ASSERT_TRUE(waiting) << ReadFile(dir / ".err");
  ASSERT_TRUE(jumped) << ReadFile(dir / ".out") << ReadFile(dir / ".err");
  EXPECT_EQ(status, 130);
  // Woken when the notice was due, it finds the clock past both passes: each event
  // named as skipped, no command run for them.
  const std::string out = ReadFile(dir / ".out");
  const auto at = [](std::int64_t t) { return format::UtcText(t, "%H:%M:%S"); };
  const std::string skipped = "; skipped: ISS AOS " + at(first.aos) + ", ISS LOS " + at(first.los) + ", ISS AOS " +
                              at(second.aos) + ", ISS LOS " + at(second.los);
  EXPECT_NE(out.find("  the clock jumped ahead while waiting since "), std::string::npos) << out;
  EXPECT_NE(out.find(skipped), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "ran")) << ReadFile(dir / "ran");
}

TEST(PassesWatch, ArgumentsThatDoNotGoWithIt) {
  const fs::path dir = StationFolder("watch-arguments");
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{"--watch", "--from", "2026-12-01 00:00"}, "passes: --watch starts now: it takes no --from\n"},
      {{"--watch", "--format", "json"}, "passes: --watch tells of the passes as lines of text: it takes no --format\n"},
      {{"--exec", "true"}, "passes: --exec is for --watch\n"},
      {{"--watch", "--before", "-1"}, "passes: --before \"-1\" is not a number of minutes from 0 to 1440\n"},
      {{"--watch", "--exec", ""}, "passes: --exec needs a command\n"},
  };
  for (const Case& c : cases) {
    const Result r = Passes(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.err.rfind(c.problem, 0), 0u) << r.err;
  }
}

TEST(PassesWith, TheWindowsAreWhereThePassListsOfBothStationsOverlap) {
  // Greenwich and a station in the middle of JN58 (48.5 N 11 E), each with its own list.
  const fs::path here = StationFolder("with-here");
  const fs::path there = StationFolder("with-there");
  files::StationParameters dx = test_support::GreenwichStation();
  dx.StationLat = 48.5f;
  dx.StationLong = 349.0f;
  dx.StationHeight = 0;
  dx.StationHeightSingle = 0;
  ASSERT_TRUE(files::WriteStationFile((there / "QTH.DAT").string(), dx).ok);
  const std::vector<std::string> span = {"--from", "2026-12-01 00:00", "--days", "2", "--format", "json"};
  const std::vector<Listed> a = FromJson(Passes(here, span).out);
  const std::vector<Listed> b = FromJson(Passes(there, span).out);
  struct Window {
    std::string satellite;
    std::int64_t from, to;
    bool operator<(const Window& o) const { return std::tie(from, satellite, to) < std::tie(o.from, o.satellite, o.to); }
    bool operator==(const Window& o) const { return satellite == o.satellite && from == o.from && to == o.to; }
  };
  std::vector<Window> expected;
  for (const Listed& p : a)
    for (const Listed& q : b)
      if (p.satellite == q.satellite && std::max(p.aos, q.aos) < std::min(p.los, q.los))
        expected.push_back({p.satellite, std::max(p.aos, q.aos), std::min(p.los, q.los)});
  std::stable_sort(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 50u);

  const Result r = Passes(here, With(span, {"--with", "JN58"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json windows = nlohmann::json::parse(r.out);
  std::vector<Window> got;
  for (const nlohmann::json& w : windows) {
    std::set<std::string> keys;
    for (auto it = w.begin(); it != w.end(); ++it) keys.insert(it.key());
    EXPECT_EQ(keys, (std::set<std::string>{"satellite", "from", "to", "duration", "middle", "here_elevation",
                                           "here_azimuth", "there_elevation", "there_azimuth"}));
    got.push_back({w["satellite"], ParseIso(w["from"]), ParseIso(w["to"])});
    EXPECT_EQ(w["duration"].get<std::int64_t>(), got.back().to - got.back().from);
    EXPECT_GE(w["here_elevation"].get<double>(), 0.0);
    EXPECT_GE(w["there_elevation"].get<double>(), 0.0);
    ExpectAzimuths({w["here_azimuth"].get<double>(), w["there_azimuth"].get<double>()});
  }
  std::stable_sort(got.begin(), got.end());
  EXPECT_TRUE(got == expected) << got.size() << " windows, " << expected.size() << " from the two lists";

  // The text and the CSV carry the same windows; LAT,LON names the same station.
  const Result csv = Passes(here, {"--from", "2026-12-01 00:00", "--days", "2", "--format", "csv", "--with", "48.5N,11E"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), static_cast<long>(expected.size()) + 1);
  const Result text = Passes(here, {"--from", "2026-12-01 00:00", "--days", "2", "--with", "jn58"});
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
            "Windows shared by G0ABC at 51.50 N 0.00 W and JN58 at 48.50 N 11.00 E from 2026-12-01 00:00:00 to "
            "2026-12-03 00:00:00, times in UTC");
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), static_cast<long>(expected.size()) + 2);
  // What --with does not go with.
  EXPECT_EQ(Passes(here, {"--with", "JN58", "--format", "ical"}).status, 2);
  EXPECT_EQ(Passes(here, {"--with", "JN58", "--watch"}).status, 2);
  const Result bad = Passes(here, {"--with", "ZZ99"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("passes: --with \"ZZ99\" is neither a Maidenhead locator (JO01, IO91wm) nor LAT,LON\n", 0), 0u)
      << bad.err;
}

TEST(PassesCalendar, ACalendarThatPythonsIcalendarReadsWithAnEventPerPass) {
  const fs::path dir = StationFolder("calendar");
  const std::string clock = "ORBIT_CLOCK='12-01-2026 00:00:00'";
  const Result json = Passes(dir, {"--format", "json"}, clock);
  const std::vector<Listed> listed = FromJson(json.out);
  const Result r = Passes(dir, {"--format", "ical", "--before", "10"}, clock);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, json.err) << "the steady satellites on standard error";
  const ical_test::Calendar cal = ical_test::ReadCalendar(r.out);
  ASSERT_TRUE(cal.problems.empty()) << cal.problems.front();
  ASSERT_EQ(cal.events.size(), listed.size());

  WriteFile(dir / "passes.ics", r.out);
  const test_support::ShellRun python =
      test_support::RunShell(Quote(ICAL_PYTHON) + " " + Quote(READ_ICAL) + " " + Quote((dir / "passes.ics").string()));
  if (python.status == 3) GTEST_SKIP() << "python3-icalendar is not installed (scripts/deps.sh installs it)";
  ASSERT_EQ(python.status, 0) << python.output;
  std::istringstream lines(python.output);
  std::string line;
  std::size_t i = 0;
  for (; std::getline(lines, line); ++i) {
    ASSERT_LT(i, listed.size());
    const auto& e = cal.events[i].properties;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    ASSERT_EQ(f.size(), 5u) << line;
    EXPECT_EQ(f[0], e.at("UID"));
    EXPECT_EQ(f[1], format::UtcText(listed[i].aos, "%Y%m%dT%H%M%SZ"));
    EXPECT_EQ(f[2], format::UtcText(listed[i].los, "%Y%m%dT%H%M%SZ"));
    EXPECT_EQ(f[3], "600");
    EXPECT_EQ(f[4], e.at("SUMMARY"));
  }
  EXPECT_EQ(i, listed.size());
}

TEST(PassesHorizon, TheStationsOwnHorizonMovesAosAndLosAndJsonKeepsTheZeroDegreeTimes) {
  const fs::path dir = StationFolder("own-horizon");
  const std::vector<std::string> args = With(kDecember, {"--format", "json"});
  const std::vector<Listed> open = FromJson(Passes(dir, args).out);
  // Trees of 10 degrees all round.
  WriteFile(dir / "HORIZON.TXT", "# trees\n0 10\n");
  const Result r = Passes(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<Listed> walled = FromJson(r.out, true);
  ASSERT_FALSE(walled.empty());
  EXPECT_LT(walled.size(), open.size()) << "passes below 10 degrees are gone";
  const nlohmann::json array = nlohmann::json::parse(r.out);
  for (std::size_t i = 0; i < walled.size(); ++i) {
    const Listed& w = walled[i];
    EXPECT_GE(w.maxEl, 10.0);
    // The pass over the 0-degree horizon it lies in, with the same times as without the file.
    const std::int64_t aos0 = ParseIso(array[i]["aos_0deg"]), los0 = ParseIso(array[i]["los_0deg"]);
    const auto zero = std::find_if(open.begin(), open.end(), [&](const Listed& o) {
      return o.satellite == w.satellite && o.aos == aos0 && o.los == los0;
    });
    ASSERT_NE(zero, open.end()) << w.satellite << " " << array[i]["aos_0deg"];
    EXPECT_GT(w.aos, zero->aos) << "the rise 10 degrees up comes later";
    EXPECT_LT(w.los, zero->los);
  }
  // The text says the list is over the station's own horizon.
  const Result text = Passes(dir, kDecember);
  EXPECT_NE(text.out.substr(0, text.out.find('\n')).find("over the station's own horizon"), std::string::npos);

  // --horizon none: the list without the file, byte for byte.
  const Result none = Passes(dir, With(args, {"--horizon", "none"}));
  fs::remove(dir / "HORIZON.TXT");
  EXPECT_EQ(none.out, Passes(dir, args).out);
  // A horizon file named on the command line.
  WriteFile(dir / "trees.txt", "0 10\n");
  EXPECT_EQ(Passes(dir, With(args, {"--horizon", "trees.txt"})).out, r.out);
  // The default is the file beside the station file named with --station.
  fs::create_directories(dir / "home");
  fs::copy_file(dir / "QTH.DAT", dir / "home" / "QTH.DAT");
  WriteFile(dir / "home" / "HORIZON.TXT", "0 10\n");
  EXPECT_EQ(Passes(dir, With(args, {"--station", "home/QTH.DAT"})).out, r.out);
}

TEST(PassesHorizon, AHorizonFileThatCannotBeUsedIsNamedWithStatus1) {
  const fs::path dir = StationFolder("bad-horizon");
  struct Case {
    const char* bytes;  // nullptr: no file, but named with --horizon
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {"0 10\n90 high\n", {}, "passes: HORIZON.TXT line 2: the elevation \"high\" is not a number of degrees from 0 to 90\n"
                              "passes: HORIZON.TXT is not used; --horizon none lists the passes over the 0-degree horizon\n"},
      {"# nothing\n", {}, "passes: HORIZON.TXT holds no point (azimuth and elevation a line)\n"},
      {nullptr, {"--horizon", "mine.txt"}, "passes: --horizon mine.txt: there is no such file\n"},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "HORIZON.TXT");
    if (c.bytes != nullptr) WriteFile(dir / "HORIZON.TXT", c.bytes);
    const Result r = Passes(dir, With(kDecember, c.args));
    EXPECT_EQ(r.status, 1) << c.named;
    EXPECT_EQ(r.err.rfind(c.named, 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  // --horizon none passes by a bad file.
  EXPECT_EQ(Passes(dir, With(kDecember, {"--horizon", "none"})).status, 0);
}

// Six sample sets: the first usable, the second one the model cannot evaluate, the
// third of an epoch year too old, and three whose orbit is no finite number over the
// span, which the predictor refuses too (a mean motion, an epoch day and a decay the
// element file can hold).
std::vector<orbit::Satellite> SetsToLeaveOut() {
  std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  sats.resize(6);
  sats[1].Eccentricity = 1.5f;
  sats[2].EpochYear = 24;
  sats[3].MeanMotion = 1.69e38;
  sats[4].EpochDay = 1e30;
  sats[5].DecayRate = -1e30;
  return sats;
}

TEST(PassesErrors, SetsTheModelCannotUseOrTooOldAreLeftOutAndNamed) {
  const std::vector<orbit::Satellite> sats = SetsToLeaveOut();
  const fs::path dir = StationFolder("left-out", sats);
  const Result r = Passes(dir, With(kDecember, {"--format", "json"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(sats[1].SatName + ": the element set cannot be used"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(sats[2].SatName + ": the elements are not of the inquiry year or the year before (epoch "
                                         "2024, start 2026); left out"),
            std::string::npos)
      << r.err;
  for (std::size_t i = 3; i < sats.size(); ++i)
    EXPECT_NE(r.err.find(sats[i].SatName + ": the element set cannot be used at these times: the orbit worked out "
                                           "from it is not a finite number; left out"),
              std::string::npos)
        << r.err;
  const std::vector<Listed> listed = FromJson(r.out);
  ASSERT_FALSE(listed.empty());
  for (const Listed& l : listed) EXPECT_EQ(l.satellite, sats[0].SatName);
  const Result text = Passes(dir, kDecember);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out.find("nan"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("whole span"), std::string::npos) << text.out;
}

// ---- The menu's pass screen ----

struct ScreenRun {
  Result result;
  std::string screen;
};

ScreenRun PassScreen(const fs::path& dir, const std::string& keys, const std::string& clock,
                     const std::string& env = "") {
  WriteFile(dir / ".keys", keys);
  fs::remove(dir / ".screen");
  ScreenRun run;
  run.result = Passes(dir, {"--screen", "--keys", ".keys", "--screen-dump", ".screen"},
                      "ORBIT_MENU=none ORBIT_CLOCK='" + clock + "' " + env);
  run.screen = ReadFile(dir / ".screen");
  return run;
}

// The pass lines of a screen (rows 5 to 23), as the satellite, the mark and the AOS.
struct ShownPass {
  // '*' for a pass under way, '>' for the next one to come, otherwise a space.
  char mark;
  std::string satellite;
  std::int64_t aos;
};
// The mark stands in the first column and the name starts in the third, which is why lines shorter
// than 3 are passed over before the pointer is moved. The screen shows no year and 2026 is filled
// in, so the clocks given to PassScreen must keep to that year. Lines without a date are skipped.
std::vector<ShownPass> ShownPasses(const std::string& screen) {
  std::vector<ShownPass> shown;
  for (int row = 5; row <= 23; ++row) {
    const std::string line = test_support::ScreenRow(screen, row);
    char name[32];
    int mo, d, h, mi, s;
    if (line.size() < 3 || std::sscanf(line.c_str() + 2, "%31s %d-%d %d:%d:%d", name, &mo, &d, &h, &mi, &s) != 6)
      continue;
    shown.push_back({line[0], name, Utc(2026, mo, d, h, mi, s)});
  }
  return shown;
}

TEST(PassScreen, PagesOfTheNextTwoDaysWithTheNextPassMarked) {
  const fs::path dir = StationFolder("screen-pages");
  const std::vector<Listed> listed =
      FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--days", "2", "--format", "json"}).out);
  const ScreenRun first = PassScreen(dir, "<Esc>", "12-01-2026 10:00:00");
  EXPECT_EQ(first.result.status, 0);
  EXPECT_EQ(first.result.err, "hand-over: ORBHOME\n");
  EXPECT_EQ(test_support::ScreenRow(first.screen, 1).rfind("PASSES FOR G0ABC  Lat.= 51.5  W.Long.= 0", 0), 0u)
      << first.screen;
  EXPECT_NE(test_support::ScreenRow(first.screen, 1).find("FROM 12-01-2026 10:00 UTC"), std::string::npos);
  EXPECT_EQ(test_support::ScreenRow(first.screen, 5).rfind("  ESHAIL2    always above the horizon", 0), 0u)
      << first.screen;
  const int lines = static_cast<int>(listed.size()) + 1;  // and the line of ESHAIL2
  // Division rounded up, with 19 lines to a page: 19 lines give 37 / 19 = 1 page, 20 give 38 / 19
  // = 2.
  const int pages = (lines + 18) / 19;
  EXPECT_NE(test_support::ScreenRow(first.screen, 25).find("Page 1 of " + std::to_string(pages)), std::string::npos);

  // Space and PgDn go on, PgUp goes back; each page continues the list.
  const char* keys[] = {" <Esc>", " <PgDn><Esc>", " <PgDn><PgUp><Esc>"};
  const int shownPage[] = {2, 3, 2};
  // The marks: '*' for each pass under way, '>' for the first one to come.
  std::vector<char> marks;
  bool nextFound = false;
  for (const Listed& l : listed) {
    // The flag is updated after the mark is chosen, so only the first pass not under way gets '>'.
    // The marks are worked out over the whole list, which shows that a later page does not start
    // again with a '>' of its own.
    marks.push_back(l.inProgress ? '*' : nextFound ? ' ' : '>');
    nextFound = nextFound || !l.inProgress;
  }
  std::vector<ShownPass> seen = ShownPasses(first.screen);
  // Page 1 has 19 lines, but the line of ESHAIL2 takes one of them and is not a pass.
  ASSERT_EQ(seen.size(), 18u);
  for (int k = 0; k < 3; ++k) {
    const ScreenRun run = PassScreen(dir, keys[k], "12-01-2026 10:00:00");
    EXPECT_NE(test_support::ScreenRow(run.screen, 25).find("Page " + std::to_string(shownPage[k]) + " of "),
              std::string::npos)
        << keys[k];
    const std::vector<ShownPass> page = ShownPasses(run.screen);
    ASSERT_EQ(page.size(), 19u);
    // The line of ESHAIL2 shifts the passes by one: page 2 starts at index 19 - 1 = 18 and page 3
    // at 37. The full third page asserted above needs at least 56 passes in the list.
    const std::size_t from = static_cast<std::size_t>(shownPage[k] - 1) * 19 - 1;
    for (std::size_t i = 0; i < page.size(); ++i) {
      EXPECT_EQ(page[i].satellite, listed[from + i].satellite);
      EXPECT_EQ(page[i].aos, listed[from + i].aos);
      EXPECT_EQ(page[i].mark, marks[from + i]);
    }
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].satellite, listed[i].satellite);
    EXPECT_EQ(seen[i].aos, listed[i].aos);
    EXPECT_EQ(seen[i].mark, marks[i]);
  }
  EXPECT_EQ(std::count(marks.begin(), marks.end(), '>'), 1);
  // Waiting for a key, the screen takes no other way out: the script runs out there.
  EXPECT_EQ(PassScreen(dir, " ", "12-01-2026 10:00:00").result.status, 3);
  // The key 0 leaves the screen just as Esc does.
  EXPECT_EQ(PassScreen(dir, "0", "12-01-2026 10:00:00").result.err, "hand-over: ORBHOME\n");
}

TEST(PassScreen, LocalTimesAndTheFilterAreKeptBetweenVisits) {
  const fs::path dir = StationFolder("screen-choices");
  const std::string clock = "12-01-2026 10:00:00";
  const std::string india = "TZ=Asia/Kolkata";  // UTC+05:30 all year
  const ScreenRun utc = PassScreen(dir, "<Esc>", clock, india);
  EXPECT_FALSE(fs::exists(dir / "PASSES.TXT")) << "nothing written before a choice is made";
  const std::vector<ShownPass> inUtc = ShownPasses(utc.screen);
  ASSERT_FALSE(inUtc.empty());

  // L: the same passes, their times 5:30 later; the heading and the legend say so.
  const ScreenRun local = PassScreen(dir, "L<Esc>", clock, india);
  const std::vector<ShownPass> inLocal = ShownPasses(local.screen);
  ASSERT_EQ(inLocal.size(), inUtc.size());
  for (std::size_t i = 0; i < inUtc.size(); ++i) {
    EXPECT_EQ(inLocal[i].satellite, inUtc[i].satellite);
    EXPECT_EQ(inLocal[i].aos, inUtc[i].aos + 5 * 3600 + 30 * 60);
  }
  EXPECT_NE(test_support::ScreenRow(local.screen, 1).find("FROM 12-01-2026 15:30 IST"), std::string::npos)
      << local.screen;
  EXPECT_NE(test_support::ScreenRow(local.screen, 24).find("times IST   L: times in UTC"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "PASSES.TXT").find("times: local\n"), std::string::npos);
  // The next visit shows local times at once; L again goes back to UTC, also for the next.
  EXPECT_EQ(ShownPasses(PassScreen(dir, "<Esc>", clock, india).screen)[0].aos, inLocal[0].aos);
  PassScreen(dir, "l<Esc>", clock, india);
  EXPECT_EQ(ShownPasses(PassScreen(dir, "<Esc>", clock, india).screen)[0].aos, inUtc[0].aos);

  // F: one satellite (named as hams type it) and the lowest highest elevation.
  const std::vector<Listed> iss =
      FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--sat", "ISS", "--min-elevation", "10", "--format",
                            "json"})
                   .out);
  ASSERT_FALSE(iss.empty());
  const ScreenRun filtered = PassScreen(dir, "Fiss\n10\n<Esc>", clock);
  EXPECT_EQ(test_support::ScreenRow(filtered.screen, 2), "ONLY iss   HIGHEST ELEVATION 10 OR MORE") << filtered.screen;
  const std::vector<ShownPass> shown = ShownPasses(filtered.screen);
  ASSERT_EQ(shown.size(), std::min<std::size_t>(iss.size(), 19u));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].satellite, "ISS");
    EXPECT_EQ(shown[i].aos, iss[i].aos);
  }
  EXPECT_EQ(ShownPasses(PassScreen(dir, "<Esc>", clock).screen).size(), shown.size()) << "kept for the next visit";
  // A name that names no satellite keeps the filter and says why; Enter alone clears it.
  const ScreenRun unknown = PassScreen(dir, "FISX\n10\n<Esc>", clock);
  EXPECT_NE(test_support::ScreenRow(unknown.screen, 2).find("ISX matches no satellite"), std::string::npos)
      << unknown.screen;
  EXPECT_EQ(ShownPasses(unknown.screen).size(), shown.size());
  const ScreenRun cleared = PassScreen(dir, "F\n\n<Esc>", clock);
  EXPECT_EQ(test_support::ScreenRow(cleared.screen, 2), "");
  EXPECT_EQ(ShownPasses(cleared.screen).size(), inUtc.size());
  EXPECT_EQ(ReadFile(dir / "PASSES.TXT"),
            "# the pass screen's choices, kept between visits\ntimes: utc\nsatellite: \nmin-elevation: 0\n");
}

TEST(PassScreen, FollowsTheStationsOwnHorizon) {
  const fs::path dir = StationFolder("screen-horizon");
  WriteFile(dir / "HORIZON.TXT", "0 10\n");
  const std::vector<Listed> listed = FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--format", "json"}).out, true);
  const ScreenRun run = PassScreen(dir, "<Esc>", "12-01-2026 10:00:00");
  EXPECT_EQ(test_support::ScreenRow(run.screen, 2), "OVER HORIZON.TXT");
  const std::vector<ShownPass> shown = ShownPasses(run.screen);
  ASSERT_FALSE(shown.empty());
  std::size_t first = 0;
  while (first < listed.size() && listed[first].satellite != shown[0].satellite) ++first;
  for (std::size_t i = 0; i < shown.size() && first + i < listed.size(); ++i) {
    EXPECT_EQ(shown[i].satellite, listed[first + i].satellite);
    EXPECT_EQ(shown[i].aos, listed[first + i].aos);
  }
  // A file that cannot be used is named, and a key goes on to the 0-degree list.
  WriteFile(dir / "HORIZON.TXT", "0 10\n90 high\n");
  const ScreenRun named = PassScreen(dir, "", "12-01-2026 10:00:00");
  EXPECT_NE(named.screen.find("HORIZON.TXT line 2: the elevation \"high\" is not a number of degrees"),
            std::string::npos)
      << named.screen;
  EXPECT_NE(named.screen.find("the passes over the 0-degree horizon follow"), std::string::npos);
  const ScreenRun after = PassScreen(dir, " <Esc>", "12-01-2026 10:00:00");
  EXPECT_EQ(test_support::ScreenRow(after.screen, 2), "");
  fs::remove(dir / "HORIZON.TXT");
  EXPECT_EQ(ShownPasses(after.screen).size(), ShownPasses(PassScreen(dir, "<Esc>", "12-01-2026 10:00:00").screen).size());
}

TEST(PassScreen, UpAndDownChooseAPassAndEnterShowsItsSkyView) {
  const fs::path dir = StationFolder("screen-sky");
  const std::vector<Listed> listed =
      FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--days", "2", "--format", "json"}).out);
  // The pass chosen at first: one in progress, else the next one, the list's first
  // either way; Down the one after it, Down and Up that one again.
  const std::size_t first = 0;
  ASSERT_GT(listed.size(), first + 2);
  struct Case {
    const char* keys;
    std::size_t pass;
  };
  const Case cases[] = {{"<Enter>", first}, {"<Down><Enter>", first + 1}, {"<Down><Down><Up><Enter>", first + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The script runs out while the view waits for a key: its screen is dumped.
    const ScreenRun run = PassScreen(dir, c.keys, "12-01-2026 10:00:00");
    EXPECT_EQ(run.result.status, 3);
    const Listed& l = listed[c.pass];
    const std::string title = test_support::ScreenRow(run.screen, 1);
    EXPECT_EQ(title.rfind(l.satellite + "  12-01-2026  AOS " + format::UtcText(l.aos, "%H:%M:%S"), 0), 0u) << title;
    EXPECT_NE(title.find("LOS " + format::UtcText(l.los, "%H:%M:%S") + " UTC"), std::string::npos) << title;
    EXPECT_EQ(test_support::ScreenRow(run.screen, 3).substr(42), "  TIME      AZ    EL  RANGE  DOPPLER");
    // A row for AOS, every minute and LOS.
    const std::int64_t minutes = (l.los / 60) - (l.aos / 60) - (l.los % 60 == 0 ? 1 : 0);
    const std::size_t rows = static_cast<std::size_t>(minutes) + 2;
    EXPECT_EQ(test_support::ScreenRow(run.screen, 4).substr(42, 8), format::UtcText(l.aos, "%H:%M:%S"));
    if (rows <= 19) {
      EXPECT_EQ(test_support::ScreenRow(run.screen, 3 + static_cast<int>(rows)).substr(42, 8),
                format::UtcText(l.los, "%H:%M:%S"));
      EXPECT_EQ(test_support::ScreenRow(run.screen, 4 + static_cast<int>(rows)), "");
    }
    // The plot is drawn by the front-ends over the picture: the dumped picture is blank.
    ASSERT_TRUE(fs::exists(dir / ".screen.pbm"));
    const std::string pbm = ReadFile(dir / ".screen.pbm");
    std::size_t header = 0;
    for (int lines = 0; lines < 2; ++lines) header = pbm.find('\n', header) + 1;
    int set = 0;
    for (std::size_t i = header, x = 0; i < pbm.size(); ++i) {
      if (pbm[i] != '0' && pbm[i] != '1') continue;
      if (x % 640 < 320 && (x / 640) >= 16 && (x / 640) < 192 && pbm[i] == '1') ++set;
      ++x;
    }
    EXPECT_EQ(set, 0);
  }
  // Esc goes back to the list, with the chosen pass where it was; Esc again to the menu.
  const ScreenRun back = PassScreen(dir, "<Down><Enter><Esc><Esc>", "12-01-2026 10:00:00");
  EXPECT_EQ(back.result.err, "hand-over: ORBHOME\n");
  EXPECT_EQ(test_support::ScreenRow(back.screen, 1).rfind("PASSES FOR G0ABC", 0), 0u) << back.screen;
}

// With the list in local time (L) the sky view tells its times in local time too, as
// the list it was chosen from.
TEST(PassScreen, TheSkyViewTellsItsTimesAsTheListDoes) {
  const fs::path dir = StationFolder("screen-sky-local");
  const std::string india = "TZ=Asia/Kolkata";  // UTC+05:30 all year
  const std::vector<Listed> listed =
      FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--days", "2", "--format", "json"}).out);
  ASSERT_FALSE(listed.empty());
  const Listed& l = listed[0];
  const std::int64_t offset = 5 * 3600 + 30 * 60;
  struct Case {
    const char* keys;
    std::int64_t shift;
    const char* zone;
  };
  for (const Case& c : {Case{"<Enter>", 0, "UTC"}, Case{"L<Enter>", offset, "IST"}}) {
    SCOPED_TRACE(c.keys);
    const ScreenRun run = PassScreen(dir, c.keys, "12-01-2026 10:00:00", india);
    EXPECT_EQ(run.result.status, 3);
    const std::string title = test_support::ScreenRow(run.screen, 1);
    EXPECT_EQ(title.rfind(l.satellite + "  " + format::UtcText(l.aos + c.shift, "%m-%d-%Y") + "  AOS " +
                              format::UtcText(l.aos + c.shift, "%H:%M:%S") + "  TCA " +
                              format::UtcText(l.tca + c.shift, "%H:%M:%S"),
                          0),
              0u)
        << title;
    EXPECT_NE(title.find("LOS " + format::UtcText(l.los + c.shift, "%H:%M:%S") + " " + c.zone), std::string::npos)
        << title;
    EXPECT_EQ(test_support::ScreenRow(run.screen, 4).substr(42, 8), format::UtcText(l.aos + c.shift, "%H:%M:%S"));
    EXPECT_EQ(test_support::ScreenRow(run.screen, 5).substr(42, 8),
              format::UtcText((l.aos / 60 + 1) * 60 + c.shift, "%H:%M:%S"));
    fs::remove(dir / "PASSES.TXT");  // each case from UTC
  }
}

TEST(PassScreen, APassInProgressIsMarked) {
  const fs::path dir = StationFolder("screen-progress");
  const std::vector<Listed> listed =
      FromJson(Passes(dir, {"--from", "2026-12-01 10:00", "--days", "1", "--format", "json", "--sat", "ISS"}).out);
  ASSERT_FALSE(listed.empty());
  char clock[32];
  // Setting the clock to the TCA of a listed pass guarantees one under way. Its AOS on the screen
  // is then the clock's time, which is why the loop below compares it with the TCA.
  const std::time_t at = static_cast<std::time_t>(listed[0].tca);
  std::tm t{};
  gmtime_r(&at, &t);
  std::strftime(clock, sizeof clock, "%m-%d-%Y %H:%M:%S", &t);
  const ScreenRun run = PassScreen(dir, "<Esc>", clock);
  const std::vector<ShownPass> shown = ShownPasses(run.screen);
  bool issInProgress = false;
  int next = 0;
  for (const ShownPass& p : shown) {
    issInProgress = issInProgress || (p.satellite == "ISS" && p.mark == '*' && p.aos == listed[0].tca);
    next += p.mark == '>';
  }
  EXPECT_TRUE(issInProgress) << run.screen;
  EXPECT_EQ(next, 1);
}

// A file none of whose sets can be used is a failure, not an empty span: each set is
// named, and so is the file, with status 1 and no list.
TEST(PassesErrors, AFileOfSetsNoneCanUseFails) {
  std::vector<orbit::Satellite> sats = SetsToLeaveOut();
  sats.erase(sats.begin());
  const fs::path dir = StationFolder("none-usable", sats);
  for (const char* form : {"text", "json"}) {
    SCOPED_TRACE(form);
    const Result r = Passes(dir, With(kDecember, {"--format", form}));
    EXPECT_EQ(r.status, 1);
    for (const orbit::Satellite& s : sats) EXPECT_NE(r.err.find(s.SatName + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ELEMENTS.DAT holds no satellite that can be used over this span"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Sets the element file and the editor take whose model stays finite but describes no
// orbit over the span: each is named and left out, the other set is listed, and no
// line says a satellite is up throughout. (A perigee at the Earth's centre kept the
// search stepping for minutes; a distance beyond the single precision's reach was
// "above the horizon over the whole span"; a decay through zero ran the orbit numbers
// backwards.)
TEST(PassesErrors, SetsThatDescribeNoOrbitAreLeftOutAndNamed) {
  struct Case {
    const char* what;
    double meanMotion, decay;
    float eccentricity;
    const char* said;
    const char* shown;  // on the menu's pass screen
  } cases[] = {
      {"a perigee near the Earth's centre", 1.0, 0.0, 0.999999f, "its perigee lies below the Earth's surface",
       "left out: the perigee is below the Earth"},
      {"an orbit inside the Earth", 20.0, 0.0, 0.0f, "its perigee lies below the Earth's surface",
       "left out: the perigee is below the Earth"},
      {"a decay through zero mean motion", 1.0, -0.2, 0.001f, "its decay takes the mean motion to 0 or below",
       "left out: the mean motion falls to 0"},
      {"a distance beyond single precision", 1e-30, 0.0, 0.001f, "the orbit worked out from it is not a finite number",
       "left out: the orbit is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
    sats.resize(2);
    sats[0].MeanMotion = c.meanMotion;
    sats[0].DecayRate = c.decay;
    sats[0].Eccentricity = c.eccentricity;
    const fs::path dir = StationFolder("no-orbit", sats);
    const Result r = Passes(dir, kDecember);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(sats[0].SatName + ": the element set cannot be used at these times: " + c.said + "; left out"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("whole span"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(sats[0].SatName + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(sats[1].SatName + " "), std::string::npos) << r.out;
    const ScreenRun run = PassScreen(dir, "<Esc>", "12-01-2026 10:00:00");
    EXPECT_EQ(test_support::ScreenRow(run.screen, 5).rfind("  " + sats[0].SatName, 0), 0u) << run.screen;
    EXPECT_NE(test_support::ScreenRow(run.screen, 5).find(c.shown), std::string::npos) << run.screen;
  }
}

// Sets left out are told on the first page, before the passes.
TEST(PassScreen, SetsLeftOutAreToldFirst) {
  const std::vector<orbit::Satellite> sats = SetsToLeaveOut();
  const fs::path dir = StationFolder("screen-left-out", sats);
  const ScreenRun run = PassScreen(dir, "<Esc>", "12-01-2026 10:00:00");
  EXPECT_EQ(test_support::ScreenRow(run.screen, 5).rfind("  " + sats[1].SatName, 0), 0u) << run.screen;
  EXPECT_NE(test_support::ScreenRow(run.screen, 5).find("left out: the element set cannot be used"), std::string::npos);
  EXPECT_EQ(test_support::ScreenRow(run.screen, 6).rfind("  " + sats[2].SatName, 0), 0u);
  EXPECT_NE(test_support::ScreenRow(run.screen, 6).find("left out: the epoch 2024 is before 2025"), std::string::npos);
  for (int row = 7; row <= 9; ++row)
    EXPECT_NE(test_support::ScreenRow(run.screen, row).find("left out: the orbit is not a finite number"),
              std::string::npos)
        << run.screen;
  EXPECT_EQ(ShownPasses(run.screen).front().satellite, sats[0].SatName);
}

TEST(PassScreen, AMissingStationFileIsNamedAndAKeyGoesBack) {
  const fs::path dir = StationFolder("screen-missing");
  fs::remove(dir / "QTH.DAT");
  const ScreenRun run = PassScreen(dir, "x", "12-01-2026 10:00:00");
  // On the screen a missing file is no exit with an error: the message is shown, a key is awaited
  // and the menu gets control back as after a normal visit.
  EXPECT_EQ(run.result.err, "hand-over: ORBHOME\n");
  EXPECT_NE(run.screen.find("QTH.DAT is missing"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Depress any key to return to the menu."), std::string::npos);
}

TEST(PassesHelp, SaysWhatItDoesItsFilesAndSettings) {
  // The folder is made without station or element files, so the help must not depend on them.
  const Result r = Passes(FreshFolder("help"), {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"ELEMENTS.DAT", "QTH.DAT", "ORBIT_CLOCK", "--min-elevation", "--format", "--local", "Exit status"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

// Whether `word` stands in `text` as a whole word (no letter, digit or '_' beside it).
bool HasWord(const std::string& text, const std::string& word) {
  auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && inWord(text[at - 1]);
    const bool after = at + word.size() < text.size() && inWord(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// A key added to the JSON list is named where --format tells the keys, so --help (and
// the man page made from it) stays the list's description.
TEST(PassesHelp, NamesEveryKeyOfTheJsonList) {
  const Result r = Passes(FreshFolder("help-keys"), {"--help"});
  ASSERT_EQ(r.status, 0);
  const std::size_t from = r.out.find("json (an array of objects:"), to = r.out.find(") or ical");
  ASSERT_NE(from, std::string::npos) << r.out;
  ASSERT_NE(to, std::string::npos) << r.out;
  const std::string formats = r.out.substr(from, to - from);
  for (const std::string& key : kJsonKeys) {
    // aos_sunlit, tca_sunlit, los_sunlit: "at aos, tca and los: _sunlit".
    const bool atThePoints = key.size() > 4 && key[3] == '_' && HasWord(formats, key.substr(3));
    EXPECT_TRUE(HasWord(formats, key) || atThePoints) << key << " is not named in --format's text:\n" << formats;
  }
  for (const std::string& key : kHorizonKeys) EXPECT_TRUE(HasWord(r.out, key)) << key;
  EXPECT_TRUE(HasWord(r.out, "decays_fast"));
}

// The man page is made from --help: the pass screen's keys are there, the sky view of a
// pass among them, and where the screen's own help is.
TEST(PassesHelp, NamesThePassScreensKeysAndItsOwnHelp) {
  const Result r = Passes(FreshFolder("help-screen"), {"--help"});
  EXPECT_EQ(r.status, 0);
  const std::size_t from = r.out.find("  --screen  ");
  ASSERT_NE(from, std::string::npos) << r.out;
  const std::string entry = r.out.substr(from, r.out.find("\n  --", from + 1) - from);
  for (const char* part : {"PgDn", "PgUp", "Esc", "Up and Down", "Enter", "sky view", "Doppler", "passes --screen --help"})
    EXPECT_NE(entry.find(part), std::string::npos) << part << " in " << entry;
}

}  // namespace
