// QTH.DAT and MAP.DAT as a pair: the map's record of the map values it was drawn for,
// checked against QTH.DAT's, and the pair saved map first with its rollback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "files/map_image.h"
#include "files/station_file.h"
#include "files/station_pair.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

files::StationParameters Station(float centre) {
  files::StationParameters p;
  p.StationLat = 51.5f;
  p.StationHeight = 45;
  p.StationCall = "G0ABC";
  files::MapSettings m = *files::MapSettingsForCentre(centre);
  p.MapSplitLong = m.MapSplitLong;
  p.MapXBaseLow = m.MapXBaseLow;
  p.MapXBaseHigh = m.MapXBaseHigh;
  p.MapColor = 2;
  return p;
}

// The unseen bytes from 1F40h, as a string.
std::string RecordArea(const files::MapBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.data()) + 0x1F40, 0xC0);
}

TEST(StationPair, TheRecordSitsInTheUnseenBytesAndNothingElseChanges) {
  files::MapBuffer map{};
  map[0x1F3F] = 0x81;  // the last shown byte of the even rows
  map[0x2000] = 0x42;  // the first of the odd rows
  const files::MapBuffer marked = files::WithPairRecord(map, *files::MapSettingsForCentre(270));
  std::string expected = "QTH.DAT map 90,163,791";
  expected.resize(0xC0, '\0');
  EXPECT_EQ(RecordArea(marked), expected);
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (i >= 0x1F40 && i < 0x2000) continue;
    ASSERT_EQ(marked[i], map[i]) << "byte " << i;
  }
  EXPECT_EQ(files::PairRecordText(marked), "90,163,791");
}

TEST(StationPair, OnlyAMapRecordingOtherValuesIsRefused) {
  const files::MapBuffer none{};
  files::MapBuffer junk{};
  junk.fill(0x80);  // a map filled whole, the unseen bytes too, as some tests make
  files::MapBuffer cut = files::WithPairRecord(none, *files::MapSettingsForCentre(0));
  cut[0x1F40 + 30] = 'x';  // text after the record's end: not a record
  struct Case {
    const char* what;
    files::MapBuffer map;
    float qthCentre;
    std::string message;  // empty: taken
  } cases[] = {
      {"an older map without a record", none, 90, ""},
      {"unseen bytes that are no record", junk, 90, ""},
      {"a damaged record", cut, 90, ""},
      {"the same map values", files::WithPairRecord(none, *files::MapSettingsForCentre(90)), 90, ""},
      {"other map values", files::WithPairRecord(none, *files::MapSettingsForCentre(90)), 0,
       "MAP.DAT was drawn for the map values 270,477,1105, but QTH.DAT holds 180,320,948: the two do not "
       "belong together (was the station set-up stopped?). Run the station set-up again."},
  };
  for (const Case& c : cases) {
    files::Status s = files::CheckStationPair("QTH.DAT", Station(c.qthCentre), "MAP.DAT", c.map);
    EXPECT_EQ(s.ok, c.message.empty()) << c.what;
    EXPECT_EQ(s.message, c.message) << c.what;
  }
}

TEST(StationPair, ThePairIsSavedWithTheRecordAndRolledBackWhenQthCannotBeWritten) {
  const fs::path dir = test_support::FreshFolder("station-pair");
  const std::string qth = (dir / "QTH.DAT").string(), map = (dir / "MAP.DAT").string();
  files::MapBuffer picture{};
  picture[5] = 0xF0;

  files::PairSave saved = files::WriteStationPair(qth, map, Station(180), picture);
  ASSERT_EQ(saved.outcome, files::PairSave::Outcome::Saved) << saved.message;
  EXPECT_EQ(test_support::ReadFile(qth), files::StationFileText(Station(180)));
  files::MapRead read = files::ReadMapImage(map);
  ASSERT_EQ(read.outcome, files::MapRead::Outcome::Ok);
  EXPECT_EQ(read.buffer[5], 0xF0);
  EXPECT_EQ(files::PairRecordText(read.buffer), "360,634,634");
  EXPECT_TRUE(files::CheckStationPairFiles(qth, map));

  // QTH.DAT refused (a call sign it cannot carry): the old MAP.DAT is put back.
  const std::string oldMap = test_support::ReadFile(map), oldQth = test_support::ReadFile(qth);
  files::StationParameters bad = Station(0);
  bad.StationCall = "A,B";
  files::PairSave refused = files::WriteStationPair(qth, map, bad, files::MapBuffer{});
  EXPECT_EQ(refused.outcome, files::PairSave::Outcome::StationNotWritten);
  EXPECT_NE(refused.message.find("call sign"), std::string::npos) << refused.message;
  EXPECT_EQ(test_support::ReadFile(map), oldMap);
  EXPECT_EQ(test_support::ReadFile(qth), oldQth);

  // With no MAP.DAT before, the new one is taken away again.
  fs::remove(map);
  files::PairSave none = files::WriteStationPair(qth, map, bad, files::MapBuffer{});
  EXPECT_EQ(none.outcome, files::PairSave::Outcome::StationNotWritten);
  EXPECT_FALSE(fs::exists(map));
  fs::remove_all(dir);
}

}  // namespace

// A reader that meets a save between its two files (the new map, the old station) waits
// on the save's lock on QTH.DAT and then reads the finished pair; without a save under
// way a pair that does not match is refused at once.
TEST(StationPair, AReaderWaitsForASaveUnderWayBeforeRefusingThePair) {
  const fs::path dir = test_support::FreshFolder("station-pair-mid-save");
  const std::string qthPath = (dir / "QTH.DAT").string(), mapPath = (dir / "MAP.DAT").string();
  ASSERT_TRUE(files::WriteStationFile(qthPath, Station(0)));
  ASSERT_TRUE(files::WriteMapImage(mapPath, files::WithPairRecord({}, *files::MapSettingsForCentre(90))));
  int reads = 0;
  const auto readPair = [&] {
    ++reads;
    const files::StationRead qth = files::ReadStationFile(qthPath, 8);
    const files::MapRead map = files::ReadMapImage(mapPath);
    return files::CheckStationPair(qthPath, qth.params, mapPath, map.buffer);
  };
  EXPECT_FALSE(files::ReadAsPair(qthPath, readPair));
  EXPECT_EQ(reads, 1);

  // A save under way: the lock a saver holds on the old QTH.DAT, let go once the new one
  // has taken the name.
  const int saver = open(qthPath.c_str(), O_RDONLY);
  ASSERT_GE(saver, 0);
  ASSERT_EQ(flock(saver, LOCK_EX), 0);
  std::thread finish([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(files::WriteStationFile(qthPath, Station(90)));
    close(saver);
  });
  reads = 0;
  const files::Status pair = files::ReadAsPair(qthPath, readPair);
  finish.join();
  EXPECT_TRUE(pair) << pair.message;
  EXPECT_EQ(reads, 2);
}
