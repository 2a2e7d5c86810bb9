// The SatNOGS DB's transmitters list into RADIO.TXT: read from the real sample, the
// entry chosen for each satellite, the line written, the tone from the description, a
// text that is not that list refused; and through element-import, the user's lines kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "element-import/transmitters.h"
#include "files/radio_file.h"
#include "files/radio_file_edit.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_clock.h"

namespace element_import {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(SUITE_SOURCE_DIR);
const fs::path kList = kSource / "tests/element-import/fixtures/satnogs-transmitters.json";
const fs::path kSets = kSource / "data/amateur-sample.tle";

std::vector<Transmitter> Sample() {
  const TransmittersRead read = ReadTransmitters(test_support::ReadFile(kList), "sample");
  EXPECT_EQ(read.error, "");
  return read.transmitters;
}

TEST(Transmitters, TheSampleIsReadWhole) {
  const std::vector<Transmitter> list = Sample();
  ASSERT_EQ(list.size(), 112u);
  std::size_t at = 0;
  while (at < list.size() && !(list[at].catalog == 44909 && list[at].type == "Transponder")) ++at;
  ASSERT_LT(at, list.size());
  const Transmitter& rs44 = list[at];
  EXPECT_EQ(rs44.index, at) << "its place in the list";
  EXPECT_EQ(rs44.description, "Mode V/U - Transponder");
  EXPECT_TRUE(rs44.invert);
  EXPECT_TRUE(rs44.alive);
  EXPECT_EQ(rs44.downlinkLow, 435'610'000);
  EXPECT_EQ(rs44.downlinkHigh, 435'670'000);
  EXPECT_EQ(rs44.uplinkLow, 145'935'000);
  EXPECT_EQ(rs44.uplinkHigh, 145'995'000);
  EXPECT_EQ(rs44.mode, "USB");
  EXPECT_EQ(rs44.uplinkMode, "LSB");
}

// Alive entries only; a transponder or transceiver before a beacon; voice before data;
// the line as RADIO.TXT takes it, the description as its comment.
TEST(Transmitters, TheEntryChosenForEachSatellite) {
  const std::vector<Transmitter> list = Sample();
  struct Case {
    const char* record;
    long catalog;
    const char* line;  // empty: none chosen
  } cases[] = {
      {"SO50", 27607, "SO50 436.795 145.85 FM tone=67.0  # Mode V/U FM Voice CTCSS 67.0 Hz"},
      {"ISS", 25544, "ISS 437.8 145.99 FM tone=67.0  # Mode V/U FM - Voice Repeater CTCSS 67.0 Hz"},
      {"RS44", 44909, "RS44 435.61-435.67 145.935-145.995 inverting USB  # Mode V/U - Transponder"},
      {"FO29", 24278, "FO29 435.8-435.9 145.9-146 inverting USB  # Mode V/U Linear Transponder"},
      {"JO97", 43803, "JO97 145.855-145.875 435.1-435.12 inverting USB  # U/V SSB Transponder"},
      {"AO91", 43017, "AO91 145.96 435.25 FM  # Mode U/V FM Voice (no CTCSS any longer)"},
      {"AO10", 14129, "AO10 145.987 0 CW  # Engineering Beacon"},  // its transponder is dead
      {"QO100", 43700, "QO100 10489.65-10489.745 2400.15-2400.245 normal USB  # SSB Only Transpoder"},
      {"IO117", 53109, ""},  // the sample's other cubesat under this number: all inactive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::optional<std::size_t> chosen = ChooseTransmitter(list, c.catalog);
    if (std::string(c.line).empty()) {
      EXPECT_FALSE(chosen.has_value()) << list[*chosen].description;
      continue;
    }
    ASSERT_TRUE(chosen.has_value());
    const std::string line = RadioLine(c.record, list[*chosen]);
    EXPECT_EQ(line, c.line);
    const files::RadioFile parsed = files::ParseRadioText(line + "\n", "RADIO.TXT");
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    ASSERT_EQ(parsed.channels.size(), 1u) << "the tracker takes the line";
  }
  EXPECT_FALSE(ChooseTransmitter(list, 99999).has_value());
}

TEST(Transmitters, TheToneFromTheDescription) {
  struct Case {
    const char* description;
    double tone;  // 0: none
  } cases[] = {{"Mode V/U FM Voice CTCSS 67.0 Hz", 67.0}, {"Repeater ctcss: 88.5Hz", 88.5},
               {"Mode U/V FM Voice (no CTCSS any longer)", 0}, {"CTCSS 1000 Hz", 0}, {"Mode V/U FM", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::optional<double> tone = ToneOf(c.description);
    EXPECT_EQ(tone.value_or(0), c.tone);
  }
}

// A text that is not the transmitters list is refused whole, saying so.
TEST(Transmitters, WhatIsNotTheListIsRefused) {
  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {test_support::ReadFile(kSets), "no JSON"},
      {"<html><body>502 Bad Gateway</body></html>", "no JSON"},
      {"{\"detail\": \"Not found.\"}", "the JSON is no array"},
      {"[1, 2, 3]", "entry 1 is no object"},
      {"[{\"id\": 1}, {\"name\": \"x\"}]", "no entry has a norad_cat_id and a downlink_low"},
      {"[" + std::string(100, '[') + std::string(100, ']') + "]", "nested too deep"},
      {"[{\"norad_cat_id\": 25544, \"downlink_low\": 145800000,", "no JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const TransmittersRead read = ReadTransmitters(c.text, "list.json");
    EXPECT_TRUE(read.transmitters.empty());
    EXPECT_EQ(read.error.rfind("list.json: not the SatNOGS DB transmitters list", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
  }
  EXPECT_EQ(ReadTransmitters("[]", "list.json").error, "") << "an empty list is a list";
}

test_support::ShellRun RunImport(const fs::path& folder, const std::string& args) {
  return test_support::RunShell("cd '" + folder.string() + "' && ORBIT_CLOCK='" + test_support::kSampleSetsClock +
                                "' '" + IMPORT_BINARY + "' " + args + " </dev/null 2>&1");
}

// Through element-import: the lines of the imported satellites after the marker, with
// the licence; the user's own lines and comments kept, and a satellite with a line of
// the user's left to it; the choice told per satellite; the list saved in IMPORT.TXT, so
// that --update refreshes both, keeping an offset set in an imported line.
TEST(Transmitters, ImportedIntoRadioTxtKeepingTheUsersLines) {
  const fs::path folder = test_support::FreshFolder("transmitters-import");
  const std::string mine = "# my radio\r\nso-50  436.790 145.850 FM tone=67.0  # my own\r\n";
  test_support::WriteFile(folder / "RADIO.TXT", mine);
  const test_support::ShellRun run =
      RunImport(folder, "--no-fit --sat 25544 --sat 27607 --sat 44909 --sat 53109 --sat 14129 --name 44909=RS44 "
                        "--transmitters '" +
                            kList.string() + "' '" + kSets.string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* told : {"ISS (25544): Mode V/U FM - Voice Repeater CTCSS 67.0 Hz, down 437.8 MHz, up 145.99 MHz",
                           "SO50: your own line 2 of RADIO.TXT is kept",
                           "RS44 (44909): Mode V/U - Transponder, down 435.61-435.67 MHz, up 145.935-145.995 MHz, "
                           "inverting",
                           "IO117 (53109): no alive transmitter in the list; no line",
                           "AO10 (14129): Engineering Beacon, down 145.987 MHz"})
    EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
  const std::string written = test_support::ReadFile(folder / "RADIO.TXT");
  const std::string block = mine + std::string(files::kImportedMarker) + "\r\n" +
                            "# Frequencies from the transmitters list of the SatNOGS DB (Libre Space Foundation and\r\n"
                            "# contributors), licensed CC BY-SA 4.0: https://creativecommons.org/licenses/by-sa/4.0/\r\n"
                            "# Read from " + kList.string() + " on 2026-11-30 12:00 UTC.\r\n"
                            "ISS 437.8 145.99 FM tone=67.0  # Mode V/U FM - Voice Repeater CTCSS 67.0 Hz\r\n"
                            "RS44 435.61-435.67 145.935-145.995 inverting USB  # Mode V/U - Transponder\r\n"
                            "AO10 145.987 0 CW  # Engineering Beacon\r\n";
  EXPECT_EQ(written, block);
  EXPECT_TRUE(files::ParseRadioText(written, "RADIO.TXT").problems.empty());
  EXPECT_NE(test_support::ReadFile(folder / "IMPORT.TXT").find("\ntransmitters " + kList.string() + "\n"),
            std::string::npos);

  // The tracker saved an offset in RS44's imported line; the update keeps it.
  test_support::WriteFile(folder / "RADIO.TXT", files::WithOffset(written, "RS44", -120, ""));
  const test_support::ShellRun update = RunImport(folder, "--no-fit --update");
  ASSERT_EQ(update.status, 0) << update.output;
  const std::string again = test_support::ReadFile(folder / "RADIO.TXT");
  EXPECT_NE(again.find("RS44 435.61-435.67 145.935-145.995 inverting USB offset=-120  # Mode V/U - Transponder\r\n"),
            std::string::npos)
      << again;
  EXPECT_EQ(again.rfind(mine, 0), 0u) << "the user's part as it was";
}

// The list (or a beacon) added to a run of the saved choice: IMPORT.TXT keeps the saved
// beacons, but for one the command line gives anew.
TEST(Transmitters, AddedToTheSavedChoiceKeepsItsBeacons) {
  struct Case {
    std::string added;
    std::vector<std::string> beacons;  // IMPORT.TXT's beacon lines afterwards
  } cases[] = {
      {"--transmitters '" + kList.string() + "'", {"beacon SO-50=436.795", "beacon AO-7=145.9775"}},
      {"--beacon ISS=145.8", {"beacon SO-50=436.795", "beacon AO-7=145.9775", "beacon ISS=145.8"}},
      {"--beacon AO-7=145.975", {"beacon SO-50=436.795", "beacon AO-7=145.975"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    const fs::path folder = test_support::FreshFolder("transmitters-saved-beacons");
    const test_support::ShellRun first = RunImport(
        folder, "--no-fit --sat ISS --sat SO-50 --sat AO-7 --beacon SO-50=436.795 --beacon AO-7=145.9775 '" +
                    kSets.string() + "'");
    ASSERT_EQ(first.status, 0) << first.output;
    const test_support::ShellRun added = RunImport(folder, "--no-fit " + c.added + " '" + kSets.string() + "'");
    ASSERT_EQ(added.status, 0) << added.output;
    std::vector<std::string> beacons;
    std::istringstream saved(test_support::ReadFile(folder / "IMPORT.TXT"));
    for (std::string line; std::getline(saved, line);)
      if (line.rfind("beacon ", 0) == 0) beacons.push_back(line);
    EXPECT_EQ(beacons, c.beacons);
  }
}

// --transmitters without element sets: the lines for the records already there, by the
// numbers IMPORT.TXT keeps, and the list added to the saved update; ELEMENTS.DAT and the
// rest of IMPORT.TXT as they were. A text that is not the list, or a folder without
// ELEMENTS.DAT, changes nothing.
TEST(Transmitters, TheListAloneForTheRecordsThere) {
  const fs::path folder = test_support::FreshFolder("transmitters-alone");
  const test_support::ShellRun first =
      RunImport(folder, "--no-fit --sat SO-50 --sat 44909 --name 44909=RS44 --beacon SO-50=436.795 '" +
                            kSets.string() + "'");
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string elements = test_support::ReadFile(folder / "ELEMENTS.DAT");
  const std::string saved = test_support::ReadFile(folder / "IMPORT.TXT");
  test_support::WriteFile(folder / "not-the-list.json", "{\"detail\": \"Not found.\"}");
  const test_support::ShellRun refused = RunImport(folder, "--transmitters not-the-list.json");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_FALSE(fs::exists(folder / "RADIO.TXT"));

  const test_support::ShellRun alone = RunImport(folder, "--transmitters '" + kList.string() + "'");
  ASSERT_EQ(alone.status, 0) << alone.output;
  const std::string radio = test_support::ReadFile(folder / "RADIO.TXT");
  EXPECT_NE(radio.find("\nSO50 436.795 145.85 FM tone=67.0  # Mode V/U FM Voice CTCSS 67.0 Hz\n"), std::string::npos)
      << radio;
  EXPECT_NE(radio.find("\nRS44 435.61-435.67 145.935-145.995 inverting USB  # Mode V/U - Transponder\n"),
            std::string::npos)
      << radio;
  EXPECT_EQ(test_support::ReadFile(folder / "ELEMENTS.DAT"), elements);
  EXPECT_EQ(test_support::ReadFile(folder / "IMPORT.TXT"), saved + "transmitters " + kList.string() + "\n");

  const fs::path empty = test_support::FreshFolder("transmitters-alone-empty");
  const test_support::ShellRun nothing = RunImport(empty, "--transmitters '" + kList.string() + "'");
  EXPECT_EQ(nothing.status, 1) << nothing.output;
  EXPECT_NE(nothing.output.find("no ELEMENTS.DAT in this folder"), std::string::npos) << nothing.output;
  EXPECT_TRUE(fs::is_empty(empty));
}

// A list that cannot be used leaves RADIO.TXT as it was; the run says why.
TEST(Transmitters, AListThatIsNotOneChangesNothing) {
  const fs::path folder = test_support::FreshFolder("transmitters-refused");
  test_support::WriteFile(folder / "RADIO.TXT", "AO-7 145.9775 0\n");
  test_support::WriteFile(folder / "list.json", "{\"detail\": \"Not found.\"}");
  const test_support::ShellRun run =
      RunImport(folder, "--no-fit --sat 25544 --transmitters list.json '" + kSets.string() + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("error: list.json: not the SatNOGS DB transmitters list"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("RADIO.TXT not changed"), std::string::npos) << run.output;
  EXPECT_EQ(test_support::ReadFile(folder / "RADIO.TXT"), "AO-7 145.9775 0\n");
}

}  // namespace
}  // namespace element_import
