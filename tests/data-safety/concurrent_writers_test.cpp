// Writers of ELEMENTS.DAT run at the same moment: each change must survive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/element_file.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSampleSets = fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle";

// The catalogue numbers of the sample's sets, in file order.
std::vector<std::string> SampleCatalogNumbers() {
  std::istringstream in(test_support::ReadFile(kSampleSets));
  std::vector<std::string> numbers;
  for (std::string line; std::getline(in, line);)
    if (line.size() > 7 && line[0] == '1' && line[1] == ' ') numbers.push_back(line.substr(2, 5));
  return numbers;
}

std::set<std::string> NamesInFile(const fs::path& folder) {
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  std::set<std::string> names;
  if (!file) return names;
  for (int slot = 1; slot <= file->ListedCount(); ++slot) names.insert(files::TrimmedName(file->ReadRaw(slot)));
  return names;
}

// The record name an import reports for the satellite it added ("added    SO50 ...").
std::string AddedName(const std::string& output) {
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("added ", 0) == 0) {
      std::istringstream words(line.substr(6));
      std::string name;
      words >> name;
      return name;
    }
  return {};
}

// Ten imports at once, each of one satellite, into one file, twenty times over: every
// import says it added its satellite, and every one of them is in the file afterwards.
TEST(ConcurrentWriters, ImportsAtOnceLoseNoSatellite) {
  const std::vector<std::string> catalog = SampleCatalogNumbers();
  ASSERT_GE(catalog.size(), 10u);
  constexpr int kRounds = 20, kWriters = 10;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path dir = test_support::FreshFolder("concurrent-imports/" + std::to_string(round));
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w)
      pids.push_back(data_safety::Spawn(IMPORT_BINARY, {"--sat", catalog[static_cast<std::size_t>(w)], kSampleSets.string()},
                                        dir, dir / (".out" + std::to_string(w))));
    std::set<std::string> added;
    for (int w = 0; w < kWriters; ++w) {
      const int status = data_safety::WaitExit(pids[static_cast<std::size_t>(w)]);
      const std::string output = test_support::ReadFile(dir / (".out" + std::to_string(w)));
      EXPECT_EQ(status, 0) << output;
      const std::string name = AddedName(output);
      EXPECT_FALSE(name.empty()) << output;
      added.insert(name);
    }
    const std::set<std::string> stored = NamesInFile(dir);
    for (const std::string& name : added)
      if (!stored.count(name)) ++lost;
    EXPECT_EQ(stored, added) << "round " << round;
    fs::remove_all(dir);
  }
  EXPECT_EQ(lost, 0) << "satellites lost in " << kRounds * kWriters << " imports";
}

}  // namespace

namespace {

// The station set-up saves its pair under a lock on the QTH.DAT it replaces, and the
// tracker that meets a save between the two files (the new map beside the old station)
// waits on that lock and takes the new pair instead of refusing the files as left by a
// stopped set-up. The save's moment between its files is too short to meet by chance,
// so the test holds the lock itself: first as a reader, which the set-up waits for;
// then as a set-up that has written MAP.DAT and not yet QTH.DAT.
TEST(ConcurrentWriters, AStationSaveAndItsReadersMeetOnTheLockOfQthDat) {
  const fs::path dir = test_support::FreshFolder("pair-mid-save");
  test_support::WriteFile(dir / "LATLONG.DAT",
                          test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT"));
  const auto setup = [&](const char* centre) {
    return data_safety::Spawn(STATION_SETUP_BINARY,
                              {"--lat", "51.5N", "--lon", "0E", "--call", "G0ABC", "--centre", centre}, dir,
                              dir / ".setup");
  };
  ASSERT_EQ(data_safety::WaitExit(setup("0")), 0) << test_support::ReadFile(dir / ".setup");
  const std::string qth0 = test_support::ReadFile(dir / "QTH.DAT"), map0 = test_support::ReadFile(dir / "MAP.DAT");

  int held = open((dir / "QTH.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  const pid_t saver = setup("90");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(test_support::ReadFile(dir / "MAP.DAT"), map0) << "the set-up saved while a reader held QTH.DAT";
  close(held);
  ASSERT_EQ(data_safety::WaitExit(saver), 0) << test_support::ReadFile(dir / ".setup");
  const std::string qth90 = test_support::ReadFile(dir / "QTH.DAT"), map90 = test_support::ReadFile(dir / "MAP.DAT");
  EXPECT_NE(qth90, qth0);

  // Half a save: the map of centre 0 beside the station of centre 90, QTH.DAT locked.
  test_support::WriteFile(dir / "MAP.DAT", map0);
  held = open((dir / "QTH.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  test_support::WriteFile(dir / ".keys", "\n\n<Idle 5><Esc>");
  const pid_t reader = data_safety::Spawn(
      TRACKER_BINARY, {"--keys", (dir / ".keys").string(), "--screen-dump", (dir / ".screen").string()}, dir,
      dir / ".tracker");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  test_support::WriteFile(dir / "QTH.DAT.new", qth0);
  fs::rename(dir / "QTH.DAT.new", dir / "QTH.DAT");
  close(held);
  EXPECT_EQ(data_safety::WaitExit(reader), 0) << test_support::ReadFile(dir / ".tracker");
  const std::string screen = test_support::ReadFile(dir / ".screen");
  EXPECT_EQ(screen.find("do not belong together"), std::string::npos) << screen;
  EXPECT_NE(screen.find("REALTIME SATELLITE TRACKING"), std::string::npos) << screen;

  // No save under way: the same half pair is refused at once.
  fs::remove(dir / ".screen");
  test_support::WriteFile(dir / "QTH.DAT", qth90);
  EXPECT_EQ(data_safety::WaitExit(data_safety::Spawn(
                TRACKER_BINARY, {"--keys", (dir / ".keys").string(), "--screen-dump", (dir / ".screen").string()},
                dir, dir / ".tracker")),
            0);
  EXPECT_NE(test_support::ReadFile(dir / ".screen").find("do not belong together"), std::string::npos);
}

}  // namespace
