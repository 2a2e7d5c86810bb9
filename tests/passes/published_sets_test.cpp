// passes --elements with published element sets: SGP4's passes against an independent
// scan, the same list on one thread and on eight, a file of thousands of sets, and the
// sets it names and leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/station_file.h"
#include "format/calendar.h"
#include "tests/passes/sgp4_scan.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::WriteFile;

const std::string kAmateur = std::string(SUITE_SOURCE_DIR) + "/tests/orbit/data/celestrak-amateur-2026-11-25.txt";

fs::path StationFolder(const std::string& name, const files::StationParameters& station) {
  const fs::path dir = test_support::FreshFolder(name);
  EXPECT_TRUE(files::WriteStationFile((dir / "QTH.DAT").string(), station).ok);
  return dir;
}

struct Result {
  int status = -1;
  std::string out, err;
};

// passes in `dir` with `args` (each quoted), the clock pinned.
Result Passes(const fs::path& dir, const std::vector<std::string>& args) {
  std::string command = "cd '" + dir.string() + "' && ORBIT_CLOCK='12-01-2026 00:00:00' '" + PASSES_BINARY + "'";
  for (const std::string& a : args) command.append(" '").append(a).append("'");
  command += " 2>.err";
  const test_support::ShellRun run = test_support::RunShell(command);
  return {run.status, run.output, ReadFile(dir / ".err")};
}

// A two-line set's line with `field` over its columns `first` to `last` (from 1) and
// its checksum made good again.
std::string WithField(std::string line, int first, int last, const std::string& field) {
  line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), field);
  line[68] = static_cast<char>('0' + elements::TleChecksum(line));
  return line;
}

// The lines of a text of three-line sets, by set: name, line 1, line 2.
std::vector<std::array<std::string, 3>> ThreeLineSets(const std::string& text) {
  std::vector<std::array<std::string, 3>> sets;
  std::istringstream in(text);
  for (std::string name, l1, l2; std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2);) {
    for (std::string* s : {&name, &l1, &l2})
      while (!s->empty() && (s->back() == '\r' || s->back() == ' ')) s->pop_back();
    sets.push_back({name, l1, l2});
  }
  return sets;
}

TEST(PublishedSets, PassesAgainstAnIndependentSgp4ScanFromTheStationFile) {
  // Tokyo, 139.77 degrees east: QTH.DAT holds west longitudes.
  files::StationParameters tokyo = test_support::GreenwichStation();
  tokyo.StationLat = 35.68f;
  tokyo.StationLong = 220.23f;
  tokyo.StationHeight = 40;
  tokyo.StationHeightSingle = 40;
  const fs::path dir = StationFolder("published-scan", tokyo);
  constexpr double kDays = 2.0;
  const Result run = Passes(dir, {"--elements", kAmateur, "--from", "2026-12-01 00:00", "--days", "2", "--sat",
                                  "IO-117", "--sat", "ao 10", "--sat", "27607", "--format", "json", "--horizon", "none"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>> listed;
  const std::int64_t from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  for (const nlohmann::json& pass : nlohmann::json::parse(run.out)) {
    std::tm aos{}, los{};
    for (auto [text, tm] : {std::pair{pass["aos"].get<std::string>(), &aos}, std::pair{pass["los"].get<std::string>(), &los}})
      std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%dZ", &tm->tm_year, &tm->tm_mon, &tm->tm_mday, &tm->tm_hour,
                  &tm->tm_min, &tm->tm_sec);
    const auto seconds = [&](const std::tm& t) {
      return format::UnixSeconds(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec) - from;
    };
    listed[pass["satellite"].get<std::string>()].push_back({seconds(aos), seconds(los)});
  }
  const struct {
    const char* name;
    const char* catalog;
  } sats[] = {{"IO117", "53109"}, {"AO10", "14129"}, {"SO50", "27607"}};
  for (const auto& sat : sats) {
    SCOPED_TRACE(sat.name);
    const elements::PublishedSet set = test_support::AmateurSet(sat.catalog);
    test_support::Sgp4Sky sky(35.68f, -220.23f + 360.0f, 40.0, elements::Sgp4ElementsOf(set));
    std::vector<test_support::UpSeconds> runs = test_support::ScanSeconds(
        sky, 2440587.5 + static_cast<double>(from) / 86400.0, static_cast<long>(kDays * 86400));
    const std::vector<std::pair<std::int64_t, std::int64_t>>& passes = listed[sat.name];
    ASSERT_FALSE(runs.empty());
    ASSERT_EQ(passes.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // AOS rounded down and LOS up to the second: at most a second before the first
      // second up and after the last.
      EXPECT_GE(passes[i].first, runs[i].first - 1) << i;
      EXPECT_LE(passes[i].first, runs[i].first) << i;
      EXPECT_GE(passes[i].second, runs[i].last) << i;
      if (!runs[i].open) {
        EXPECT_LE(passes[i].second, runs[i].last + 1) << i;
      }
    }
  }
}

TEST(PublishedSets, OneThreadAndEightListTheSameBytes) {
  const fs::path dir = StationFolder("published-threads", test_support::GreenwichStation());
  // ELEMENTS.DAT of the 20 sample sets, for the orbit model.
  std::vector<std::pair<int, files::RawRecord>> slots;
  const std::string sample = std::string(SUITE_SOURCE_DIR) + "/data/amateur-sample.tle";
  for (const elements::PublishedSet& set : elements::ReadElementText(ReadFile(sample), sample).sets)
    slots.emplace_back(static_cast<int>(slots.size()) + 1,
                       *files::EncodeElementRecord(elements::ToRecord(set, elements::RecordName(set), 0)));
  ASSERT_TRUE(files::ElementFile::Open((dir / "ELEMENTS.DAT").string())->WriteRaw(slots).ok);
  for (const std::string& file : {kAmateur, std::string("ELEMENTS.DAT")}) {
    for (const char* form : {"text", "csv", "json"}) {
      SCOPED_TRACE(file + " " + form);
      std::vector<std::string> args = {"--elements", file, "--days", "3", "--format", form, "--jobs"};
      args.push_back("1");
      const Result one = Passes(dir, args);
      args.back() = "8";
      const Result eight = Passes(dir, args);
      ASSERT_EQ(one.status, 0) << one.err;
      EXPECT_GT(one.out.size(), 20000u);
      EXPECT_EQ(one.out, eight.out);
      EXPECT_EQ(one.err, eight.err);
    }
  }
}

TEST(PublishedSets, FiveThousandSetsListEachSatelliteOnce) {
  // The 20 sample sets, each at 250 places along its orbit (the mean anomaly moved by
  // 1.44 degrees a step), under catalogue numbers 70000 on and names GEN0000 on.
  const auto samples = ThreeLineSets(ReadFile(std::string(SUITE_SOURCE_DIR) + "/data/amateur-sample.tle"));
  ASSERT_EQ(samples.size(), 20u);
  std::string text;
  std::set<std::string> names;
  for (int k = 0; k < 250; ++k) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const int n = k * 20 + static_cast<int>(i);
      char name[16], catalog[16], anomaly[16];
      std::snprintf(name, sizeof name, "GEN%04d", n);
      std::snprintf(catalog, sizeof catalog, "%05d", 70000 + n);
      const double m = std::fmod(std::stod(samples[i][2].substr(43, 8)) + 1.44 * k, 360.0);
      std::snprintf(anomaly, sizeof anomaly, "%8.4f", m);
      text += std::string(name) + "\n" + WithField(samples[i][1], 3, 7, catalog) + "\n" +
              WithField(WithField(samples[i][2], 3, 7, catalog), 44, 51, anomaly) + "\n";
      names.insert(name);
    }
  }
  const fs::path dir = StationFolder("published-5000", test_support::GreenwichStation());
  WriteFile(dir / "many.tle", text);
  const Result run = Passes(dir, {"--elements", "many.tle", "--days", "0.25", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  // Each satellite has its passes, or one line on standard error that it never rises
  // or is always up.
  std::set<std::string> withPasses, steady;
  std::istringstream rows(run.out);
  std::string row;
  std::getline(rows, row);  // the header
  while (std::getline(rows, row)) withPasses.insert(row.substr(0, row.find(',')));
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find(' '));
    EXPECT_TRUE(steady.insert(name).second) << "twice: " << line;
    EXPECT_EQ(withPasses.count(name), 0u) << line;
  }
  std::set<std::string> seen = withPasses;
  seen.insert(steady.begin(), steady.end());
  EXPECT_EQ(seen, names);
  EXPECT_GT(withPasses.size(), 2000u);
}

TEST(PublishedSets, ASetSgp4CannotUseIsNamedAndLeftOut) {
  // From the SGP4 verification set: 29141, an SL-14 fragment in its last stage of decay
  // (lost within 420 minutes of its epoch), and 28057, a low orbit that stays.
  const std::string decaying1 = "1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718";
  const std::string decaying2 = "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828";
  const std::string staying1 = "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836";
  const std::string staying2 = "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550";
  const std::string text = "SL-14 DEB\n" + decaying1 + "\n" + decaying2 + "\n" +
                           // the same satellite once more, a day older
                           WithField(staying1, 19, 32, "06176.78615833") + "\n" +
                           staying2 + "\n" + staying1 + "\n" + staying2 + "\n" +
                           // elements that cannot be read
                           "BROKEN\n" + WithField(staying1, 3, 7, "99999") + "\n" +
                           WithField(WithField(staying2, 3, 7, "99999"), 27, 33, "00X0884") + "\n";
  const fs::path dir = StationFolder("published-left-out", test_support::GreenwichStation());
  WriteFile(dir / "left-out.tle", text);
  const Result run = Passes(dir, {"--elements", "left-out.tle", "--from", "2006-06-19 12:00", "--days", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* said :
       {"passes: left-out.tle: SL14DEB: SGP4 cannot propagate the element set over the span: the satellite has "
        "decayed (its orbit comes below the Earth's surface); left out\n",
        "passes: left-out.tle:4: 28057: a later set of the same satellite is used; left out\n",
        "passes: left-out.tle:10: the eccentricity (columns 27-33) is not a number; left out\n"})
    EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
  EXPECT_EQ(run.out.find("SL14DEB"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n28057      2006-06-19"), std::string::npos) << run.out;
}

}  // namespace
