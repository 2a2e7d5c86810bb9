// Every writer of a data file killed (SIGKILL) at moments spread over its run: each
// file it writes holds its old content or its new one, never a mix; QTH.DAT and MAP.DAT
// are the old pair, the new pair, or a pair the readers refuse; and the next start of
// the program leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/map_image.h"
#include "files/station_file.h"
#include "files/station_pair.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

const fs::path kSampleSets = fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle";
const fs::path kCoastline = fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT";
constexpr int kKillsPerWriter = 30;

std::string Record(const std::string& name) {
  files::ElementRecord r{name, 26, 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f,
                         12.53700728, -2.0E-7, 610, 145.9775f};
  auto raw = files::EncodeElementRecord(r);
  return std::string(raw->begin(), raw->end());
}

std::string QthFor(float centre) {
  files::StationParameters p = test_support::GreenwichStation();
  files::MapSettings m = *files::MapSettingsForCentre(centre);
  p.MapSplitLong = m.MapSplitLong;
  p.MapXBaseLow = m.MapXBaseLow;
  p.MapXBaseHigh = m.MapXBaseHigh;
  return files::StationFileText(p);
}

struct Writer {
  std::string name;
  std::string binary;
  std::vector<std::string> args;       // the run that is killed
  std::vector<std::string> nextStart;  // the next start, run to its end
  Files start;                         // the folder before the run
  std::vector<std::string> written;    // the files the run replaces
  std::string keys = {};               // --keys script, when the program takes one
};

std::vector<Writer> Writers() {
  const std::string mapFor0 = files::MapImageBytes(files::WithPairRecord({}, *files::MapSettingsForCentre(0)));
  const std::string coast = test_support::ReadFile(kCoastline);
  return {
      {"element-import", IMPORT_BINARY, {"--sat", "ISS", "--sat", "SO-50", kSampleSets.string()},
       {"--sat", "AO-7", kSampleSets.string()}, {{"ELEMENTS.DAT", Record("S1") + Record("S2")}}, {"ELEMENTS.DAT"}},
      // Change AO7's beacon and leave.
      {"element-editor", EDITOR_BINARY, {}, {}, {{"ELEMENTS.DAT", Record("S1") + Record("AO7")}}, {"ELEMENTS.DAT"},
       "CAO7\nY" + std::string(11, '\n') + "145.5\nYE"},
      // The station moved and the map centred on 90 instead of 0.
      {"station-setup", STATION_SETUP_BINARY, {}, {},
       {{"QTH.DAT", QthFor(0)}, {"MAP.DAT", mapFor0}, {"LATLONG.DAT", coast}}, {"MAP.DAT", "QTH.DAT"},
       "y10\n20\n5\nAB\n90\n2\nx"},
      {"map-image", MAP_IMAGE_BINARY, {"MAP.DAT", "map.png"}, {"MAP.DAT", "map.png"},
       {{"MAP.DAT", mapFor0}, {"map.png", "the old picture"}}, {"map.png"}},
  };
}

// Starts the writer in `dir` (its keys, if any, in .keys).
pid_t Start(const Writer& w, const fs::path& dir, const std::vector<std::string>& args, const std::string& keys) {
  std::vector<std::string> all = args;
  if (!w.keys.empty()) {
    test_support::WriteFile(dir / ".keys", keys);
    all = {"--keys", (dir / ".keys").string()};
  }
  return data_safety::Spawn(w.binary, all, dir, dir / ".out");
}

void Prepare(const Writer& w, const fs::path& dir) {
  for (const auto& [name, bytes] : w.start) test_support::WriteFile(dir / name, bytes);
}

std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) found.push_back(name);
  }
  return found;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TEST(KillLoop, EveryWriterLeavesOldOrNewAndNoTemporaryFile) {
  std::mt19937 random(20261125);
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    // A whole run, for the new content and the length of a run.
    const fs::path reference = test_support::FreshFolder("kill-loop/" + w.name + "-whole");
    Prepare(w, reference);
    const auto begin = std::chrono::steady_clock::now();
    const int status = data_safety::WaitExit(Start(w, reference, w.args, w.keys));
    const double runSeconds = Seconds(std::chrono::steady_clock::now() - begin);
    ASSERT_EQ(status, 0) << test_support::ReadFile(reference / ".out");
    Files done;
    for (const std::string& name : w.written) {
      done[name] = test_support::ReadFile(reference / name);
      ASSERT_NE(done[name], w.start.count(name) ? w.start.at(name) : "") << name << " unchanged by a whole run";
    }

    int old = 0, whole = 0, refusedPairs = 0, strays = 0;
    std::uniform_real_distribution<double> moment(0, runSeconds * 1.2);
    for (int kill = 0; kill < kKillsPerWriter; ++kill) {
      const fs::path dir = test_support::FreshFolder("kill-loop/" + w.name + "-" + std::to_string(kill));
      Prepare(w, dir);
      const pid_t pid = Start(w, dir, w.args, w.keys);
      const double wait = moment(random);
      timespec pause{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<double>(static_cast<time_t>(wait))) * 1e9)};
      nanosleep(&pause, nullptr);
      ::kill(pid, SIGKILL);
      data_safety::WaitExit(pid);

      bool allOld = true, allNew = true;
      for (const std::string& name : w.written) {
        const std::string now = test_support::ReadFile(dir / name);
        const bool isOld = w.start.count(name) && now == w.start.at(name);
        const bool isNew = now == done.at(name);
        EXPECT_TRUE(isOld || isNew) << name << " is neither old nor new after a kill at " << wait << " s";
        allOld = allOld && isOld;
        allNew = allNew && isNew;
      }
      if (allOld) ++old;
      if (allNew) ++whole;
      if (!allOld && !allNew) {
        // Only the pair can be half new: then the readers must refuse it.
        files::Status pair = files::CheckStationPairFiles((dir / "QTH.DAT").string(), (dir / "MAP.DAT").string());
        EXPECT_FALSE(pair) << "a mixed pair the readers take, after a kill at " << wait << " s";
        ++refusedPairs;
      }
      strays += static_cast<int>(TemporaryFiles(dir).size());

      // The next start, to its end (station-setup: N at the first question).
      const std::string nextKeys = w.name == "station-setup" ? "n" : w.name == "element-editor" ? "E" : "";
      data_safety::WaitExit(Start(w, dir, w.nextStart, nextKeys));
      EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{}) << "after the next start";
      fs::remove_all(dir);
    }
    // Said for the log: how the kills fell.
    std::printf("%s: run %.1f ms; after %d kills: %d old, %d new, %d pairs refused, %d temporary files left\n",
                w.name.c_str(), runSeconds * 1000, kKillsPerWriter, old, whole, refusedPairs, strays);
    fs::remove_all(reference);
  }
}

}  // namespace
