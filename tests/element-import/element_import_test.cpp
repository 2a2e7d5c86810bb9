/*
 * Exercises the element importer in two ways: it runs the built program through a shell and checks
 * exit status, printed text and the bytes of ELEMENTS.DAT, and it calls the reading, naming and
 * encoding functions directly. Most program runs go through RunImport, which fixes the clock, in a
 * folder made by FreshFolder; Slot and SlotNames then read back what the run left on disk. A run
 * that succeeds is expected to exit with 0, one that could store nothing with 1, and one with
 * refused settings with 2. Several tests run the program repeatedly in one folder, so there the
 * order of the runs matters: a later check rests on the file an earlier run wrote. Ao7With, Ao7Row
 * and StoredRecord build inputs that are sound except for the one thing under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "element-import/importer.h"
#include "elements/omm_reader.h"
#include "elements/printable.h"
#include "elements/record_mapping.h"
#include "elements/set_checks.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_clock.h"

namespace fs = std::filesystem;
using namespace element_import;
using namespace elements;
using test_support::Fixture;
using test_support::FixturePath;
using test_support::FreshFolder;
using test_support::ReadFile;

namespace {

using Cli = test_support::ShellRun;

// Runs element-import in `folder` with `args`, standard output and error together.
Cli RunImport(const fs::path& folder, const std::string& args, const std::string& stdinText = "") {
  // The input goes through a file in the folder, not through the command text, so that it needs no
  // shell quoting whatever bytes it holds. The file is there for the run alone and is removed
  // before a test looks at the folder.
  fs::path in = folder / ".stdin";
  test_support::WriteFile(in, stdinText);
  // A clock of the sets' own time, so that the epoch rules judge them the same in any year.
  std::string cmd = "cd '" + folder.string() + "' && ORBIT_CLOCK='11-30-2026 12:00:00' '" + IMPORT_BINARY + "' " +
                    args + " < .stdin 2>&1";
  // `args` stands in the command as it is, so the caller quotes whatever the shell would split or
  // expand. The folder is entered first, which is why a test can name its input by a bare file
  // name and find ELEMENTS.DAT beside it.
  Cli cli = test_support::RunShell(cmd);
  fs::remove(in);
  return cli;
}

// Single quotes make the shell take blanks and special characters literally. The path must not
// hold a single quote itself, since that would end the quoting.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Opens the file anew at each call, so it sees what the last run left on disk. Slots count from 1,
// and the name comes back padded with blanks to ten characters, which is why the tests compare
// with "ISS" and seven blanks. The opened file is used without a check, so call this after a run
// that is known to have stored records.
files::ElementRecord Slot(const fs::path& folder, int slot) {
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  return file->Read(slot);
}

}  // namespace

// The three-line file is imported first and its ELEMENTS.DAT becomes the reference; the other
// forms must then give the same file byte for byte. Comparing bytes covers fields that no line
// here names, such as the beacon and the fitted values.
TEST(ElementImport, EveryPublishedFormGivesTheSameRecords) {
  fs::path reference = FreshFolder("import-3line");
  Cli three = RunImport(reference, Quoted(FixturePath("element-import", "three-line-crlf.txt")));
  ASSERT_EQ(three.status, 0) << three.output;
  std::string expected = ReadFile(reference / "ELEMENTS.DAT");
  // A record takes 62 bytes, so three satellites give 186. The size is asserted before the names,
  // because the slots read next must exist.
  ASSERT_EQ(expected.size(), 3u * 62);
  EXPECT_EQ(Slot(reference, 1).SatName, "AO7       ");
  EXPECT_EQ(Slot(reference, 2).SatName, "ISS       ");
  EXPECT_EQ(Slot(reference, 3).SatName, "SO50      ");

  // Two-line sets carry no name, so the catalogue number serves as the key. The names given are
  // those the importer derives from the published names, as the bytes could not agree otherwise.
  const std::string names = "--name 7530=AO7 --name 25544=ISS --name 27607=SO50 ";
  struct Case {
    const char* label;
    std::string args;
  } cases[] = {
      {"two-line sets, no names", names + Quoted(FixturePath("element-import", "two-line.tle"))},
      {"OMM CSV", Quoted(FixturePath("element-import", "omm.csv"))},
      {"OMM JSON", Quoted(FixturePath("element-import", "omm.json"))},
      {"standard input", "-"},
  };
  // Each run gets the JSON text on standard input, but only the last case asks for it with "-".
  // The cases that name a file must give the same result with that text waiting unread.
  for (const auto& c : cases) {
    fs::path dir = FreshFolder("import-form");
    Cli run = RunImport(dir, c.args, Fixture("element-import", "omm.json"));
    EXPECT_EQ(run.status, 0) << c.label << "\n" << run.output;
    EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT"), expected) << c.label;
  }

  // The Alpha-5 set is AO-7's set under catalogue number A0001 (100001).
  fs::path dir = FreshFolder("import-alpha5");
  // The key is the decoded number, not the five characters in the file: A stands for 10, so A0001
  // is 10 * 10000 + 1 = 100001.
  Cli run = RunImport(dir, "--sat 100001 " + Quoted(FixturePath("element-import", "alpha5.tle")));
  ASSERT_EQ(run.status, 0) << run.output;
  // The first 62 bytes of the reference are AO7's record. That the two are equal also shows that
  // the catalogue number, which differs, leaves no trace in the record.
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT"), expected.substr(0, 62));
}

// Values are compared exactly, not within a tolerance: the record must hold the nearest number to
// the published decimal text. The literals with f belong to fields stored as float, the others to
// fields stored as double, and mixing them up would make a correct record fail.
TEST(ElementImport, RecordFieldsAsPublished) {
  auto read = ReadTleText(Fixture("element-import", "three-line-crlf.txt"), "three-line-crlf.txt");
  ASSERT_EQ(read.sets.size(), 3u);
  // The sets keep the order of the file, so index 1 is the second satellite, ISS.
  const PublishedSet& iss = read.sets[1];
  files::ElementRecord r = ToRecord(iss, RecordName(iss), 145.8f);
  EXPECT_EQ(r.EpochYear, 26);
  EXPECT_EQ(r.EpochDay, 329.13827942);
  EXPECT_EQ(r.Inclination, 51.6318f);
  EXPECT_EQ(r.Eccentricity, 0.0007441f);
  EXPECT_EQ(r.MeanMotion, 15.49581740);
  EXPECT_EQ(r.DecayRate, 0.00005490);
  // Revolution 59670 with M + w = 360.17: the count has stepped at perigee already.
  EXPECT_EQ(r.EpochOrbit, 669);
  // The beacon is no part of an element set; it is the value handed to ToRecord as its last
  // argument.
  EXPECT_EQ(r.BeaconFreq, 145.8f);
}

// The cases fix when a bracketed name wins. A designator of letters, hyphen and digits does, so
// "OSCAR 7 (AO-7)" gives AO7, while ZARYA and FOX-1B do not and the name before the bracket is
// used. "RS-44 & BREEZE-KM R/B" is cut to its leading designator, but "CAS-2T & KS-1Q" keeps both
// parts.
TEST(ElementImport, RecordNames) {
  struct Case {
    const char* published;
    const char* record;
  } cases[] = {
      {"SAUDISAT 1C (SO-50)", "SO50"},   {"OSCAR 7 (AO-7)", "AO7"},
      {"ISS (ZARYA)", "ISS"},            {"ES'HAIL 2", "ESHAIL2"},
      {"RADFXSAT (FOX-1B)", "RADFXSAT"}, {"RS-44 & BREEZE-KM R/B", "RS44"}, {"CAS-2T & KS-1Q", "CAS2TKS1Q"},
      {"GREENCUBE (IO-117)", "IO117"},   {"CUTE-1.7+APD II (CO-65)", "CO65"},
  };
  for (const auto& c : cases) {
    PublishedSet s;
    s.name = c.published;
    EXPECT_EQ(RecordName(s), c.record) << c.published;
  }
  // A set without a name falls back on its catalogue number, so that its record still has a name
  // to be found by.
  PublishedSet unnamed;
  unnamed.catalog = "25544";
  EXPECT_EQ(RecordName(unnamed), "25544");
}

TEST(ElementImport, RecordNamesOfTypedTextKeepLettersAndDigitsUpToTen) {
  // "OSCAR 7 AGAIN" has eleven letters and digits once the blanks are gone, so the last N is cut.
  // Case is kept, as in Fox1B, and text without a letter or digit gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"AO-7", "AO7"}, {"OSCAR 7 AGAIN", "OSCAR7AGAI"}, {"Fox-1B", "Fox1B"}, {"--", ""}, {"", ""},
  };
  for (const auto& [typed, name] : cases) EXPECT_EQ(elements::RecordNameOf(typed), name) << typed;
}

// What decides between JSON, a web page and text: the first character past blanks,
// line ends and a byte-order mark.
TEST(ElementImport, TheFirstContentCharacterIsPastBlanksAndAByteOrderMark) {
  // A mark is skipped after a line end too, not just at the very start. The NUL character is the
  // answer for text with no content at all. Only the whole three-byte mark is passed over, so a
  // lone byte of it is returned as the first character.
  const std::pair<std::string, char> cases[] = {
      {"[{", '['},           {" \r\n\t{", '{'},      {"\xEF\xBB\xBF[", '['}, {"\n\xEF\xBB\xBF <html>", '<'},
      {"ISS (ZARYA)\n", 'I'}, {"", '\0'},          {" \r\n", '\0'},        {"\xEF\xBB\xBF\n", '\0'},
      {"\xBB[", '\xBB'},  // a stray byte of a mark is content
  };
  for (const auto& [text, first] : cases) EXPECT_EQ(elements::FirstContentChar(text), first) << text;
}

// The expected number is the revolution modulo 1000, less 1 when u, the angle from the ascending
// node, has reached 359.5 degrees, plus 1 when w is above 180. Both corrections wrap within 0 to
// 999: 59000 gives 0, less 1, so 999; 999 plus 1 gives 0. The last two rows show that u comes from
// the true anomaly: with e = 0.01, M = 100 becomes about 101.1, so u is 360.1 and not 359.
TEST(ElementImport, EpochOrbitKeepsThreeDigitsCountedFromPerigee) {
  struct Case {
    long rev;
    float M, w, e;
    int expected;
  } cases[] = {
      {59670, 10, 20, 0, 670},         // before perigee passes the node: as published
      {59670, 300, 62, 0, 669},        // u >= 359.5: perigee passed after the node
      {59670, 10, 200, 0, 671},        // w > 180: perigee comes before the node
      {59000, 300, 100, 0, 999},       // wraps below zero
      {999, 10, 190, 0, 0},
      {59670, 300, 59.6f, 0, 669},     // u = 359.6: a set at the ascending node
      {59670, 300, 59.4f, 0, 670},     // u = 359.4: still before it
      {59670, 100, 259, 0.01f, 670},   // M + w = 359, but u = 360.1
      {59670, 250, 110.2f, 0.01f, 670},  // M + w = 360.2, but u = 359.1
  };
  // Only the four fields the rule depends on are filled in; the rest of the set keeps its
  // defaults.
  for (const auto& c : cases) {
    PublishedSet s;
    s.revolution = c.rev;
    s.meanAnomaly = c.M;
    s.argPerigee = c.w;
    s.eccentricity = c.e;
    EXPECT_EQ(RecordEpochOrbit(s), c.expected) << c.rev << " " << c.M << " " << c.w << " " << c.e;
  }
}

// Sets published at the ascending node (M + w just below 360, u just past it) with the
// perigee in the second half of the orbit (w > 180), so that the model's count, which
// steps at perigee, agrees with the published one from the node on: at the epoch the
// model shows the published revolution number's last three digits.
TEST(ElementImport, ModelShowsThePublishedRevolutionAtTheEpoch) {
  auto read = ReadTleText(ReadFile(fs::path(SUITE_SOURCE_DIR) / "tests/orbit/data/celestrak-amateur-2026-11-25.txt"),
                          "celestrak-amateur-2026-11-25.txt");
  // Counts the sets that were compared. A key that matched nothing would otherwise skip the inner
  // loop and let the test pass without a check.
  int checked = 0;
  for (const char* key : {"SO-50", "IO-117", "RS15"}) {
    for (const PublishedSet& set : read.sets) {
      if (!MatchesKey(set, key)) continue;
      ++checked;
      // The set takes the same way as in an import, through record name and record, and then
      // becomes the model's satellite, so a wrong step in either conversion shows in the orbit
      // number. Slot 1 and beacon 0 are fillers.
      orbit::Satellite sat = files::ToSatellite({1, RecordName(set), ToRecord(set, RecordName(set), 0)});
      orbit::OrbitModel model;
      // The model is asked at the epoch itself, with no time passed. A record keeps three digits
      // of the count, hence the remainder by 1000, and the model holds the number as a float.
      EXPECT_EQ(model.UpdateSecular(sat, sat.EpochDay).OrbitNumber, static_cast<float>(set.revolution % 1000)) << key;
    }
  }
  // One set for each of the three keys; a second match for a key would be as wrong as none.
  EXPECT_EQ(checked, 3);
}

TEST(ElementImport, BadSetsAreReportedWithTheirLineAndSkipped) {
  std::string good = Fixture("element-import", "three-line-crlf.txt");
  // Cuts the sound ISS set out of the file, from its name line up to the next satellite's name, to
  // be appended after the bad ones.
  std::string iss2 = good.substr(good.find("ISS"));
  iss2 = iss2.substr(0, iss2.find("SAUDISAT"));
  std::string text = "AO-7 BAD\n1 07530U 74089B   26328.55633844 -.00000040  00000+0  41371-4 0  9995\n"
                     "2 07530 101.9864 343.4523 0012238 184.2864 327.4930 12.53700728380610\n"
                     "CUT\n1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  999\n"
                     "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707\n"
                     "LETTERS\n1 27607U 02058C   26327.54945912  .00000690  00000+0  99053-4 0  9990\n"
                     "2 27607  64.5530 355.8X40 0067206 232.9947 126.4998 14.83362803288094\n";
  // Fix the checksum of the damaged line 2 so that only the field is wrong.
  std::string l2 = "2 27607  64.5530 355.8X40 0067206 232.9947 126.4998 14.8336280328809";
  // With the letter X in the field, the digits no longer add up to the old checksum. Without a new
  // one the set would be refused for its checksum and the field would never be looked at.
  std::string fixed = l2 + std::to_string(TleChecksum(l2));
  // The search text is the 68 characters and the old check digit, 69 in all, and 69 characters
  // replace them, so the line positions in the messages stay as they were.
  text.replace(text.find(l2 + "4"), 69, fixed);
  // The sound set comes last, so it is reached only if the reader finds its place again after each
  // bad set.
  text += iss2;
  fs::path dir = FreshFolder("import-bad");
  test_support::WriteFile(dir / "bad.tle", text);
  Cli run = RunImport(dir, "bad.tle");
  EXPECT_EQ(run.status, 0) << run.output;
  // The messages carry the file name and the line as a person counts them, from 1, so that the
  // spot can be looked up in the file.
  EXPECT_NE(run.output.find("bad.tle:2: line 1 checksum is 5"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("bad.tle:5: line 1 has 68 characters"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("bad.tle:9: the right ascension of the node (columns 18-25) is not a number"),
            std::string::npos)
      << run.output;
  // One record, in slot 1: a skipped set leaves no empty slot behind.
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 62u);
  EXPECT_EQ(Slot(dir, 1).SatName, "ISS       ");

  fs::path none = FreshFolder("import-nothing");
  // The same text cut before the sound set. With nothing left to store, the skipped sets turn the
  // exit status from 0 to 1.
  test_support::WriteFile(none / "bad.tle", text.substr(0, text.find("ISS")));
  Cli nothing = RunImport(none, "bad.tle");
  EXPECT_EQ(nothing.status, 1) << nothing.output;
  EXPECT_EQ(ReadFile(none / "ELEMENTS.DAT"), "");
}

TEST(ElementImport, ReplacingByNameKeepsTheSlotAndTheBeacon) {
  fs::path dir = FreshFolder("import-replace");
  {
    // The inner block ends the life of this ElementFile before the program is started on the same
    // file.
    auto file = files::ElementFile::Open((dir / "ELEMENTS.DAT").string());
    files::ElementRecord so50;
    so50.SatName = "SO50";
    so50.EpochYear = 25;
    so50.EpochDay = 100.5;
    so50.MeanMotion = 14.8;
    so50.BeaconFreq = 436.795f;
    files::ElementRecord fo29 = so50;
    fo29.SatName = "FO29";
    fo29.BeaconFreq = 435.85f;
    // FO29 takes slot 1 and SO50 slot 2, so that a replacement written to the first slot, and not
    // to the slot of its name, would show.
    ASSERT_TRUE(file->Write(1, fo29));
    ASSERT_TRUE(file->Write(2, so50));
  }
  Cli run = RunImport(dir, "--sat SO-50 --sat iss --beacon ISS=145.8 " +
                               Quoted(FixturePath("element-import", "three-line-crlf.txt")));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("replaced SO50"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("added    ISS"), std::string::npos) << run.output;
  // FO29 is not among the satellites asked for, so its record stays where it was.
  EXPECT_EQ(Slot(dir, 1).SatName, "FO29      ");
  EXPECT_EQ(Slot(dir, 1).BeaconFreq, 435.85f);
  files::ElementRecord so50 = Slot(dir, 2);
  EXPECT_EQ(so50.SatName, "SO50      ");
  // The epoch is the new set's, while the beacon is still the one written above: no --beacon was
  // given for SO-50, and an element set has none to offer.
  EXPECT_EQ(so50.EpochDay, 327.54945912);
  EXPECT_EQ(so50.BeaconFreq, 436.795f);
  // ISS is new to the file, so it goes to the slot after the last record.
  EXPECT_EQ(Slot(dir, 3).SatName, "ISS       ");
  EXPECT_EQ(Slot(dir, 3).BeaconFreq, 145.8f);

  // --replace-all starts afresh: FO29 goes, and the slots left over are emptied.
  Cli fresh = RunImport(dir, "--replace-all --sat AO-7 --name AO-7=OSCAR7 --beacon oscar7=145.9775 " +
                                 Quoted(FixturePath("element-import", "omm.csv")));
  ASSERT_EQ(fresh.status, 0) << fresh.output;
  auto file = files::ElementFile::Open((dir / "ELEMENTS.DAT").string());
  // Three records were there before. Counting the listed ones shows that the slots after the first
  // no longer hold a satellite, even if the file has kept its length.
  EXPECT_EQ(file->ListedCount(), 1);
  EXPECT_EQ(file->Read(1).SatName, "OSCAR7    ");
  EXPECT_EQ(file->Read(1).BeaconFreq, 145.9775f);
}

// A beacon is a plain decimal number of MHz that a radio can be given (0 for none), on
// the command line and in IMPORT.TXT alike.
TEST(ElementImport, ABeaconIsAPlainDecimalNumberOfMHz) {
  // The folder is shared by the runs below. The refused runs come first, so that ELEMENTS.DAT must
  // still be absent after each of them; the accepted runs then create it.
  const fs::path dir = FreshFolder("import-beacon-number");
  const std::string input = Quoted(FixturePath("element-import", "three-line-crlf.txt"));
  // Several of these would pass a general number reader: 0x1p7 is 128 in hexadecimal form, and inf
  // and nan are words the C library accepts. 1e39 is too large for a float, while 1e38 fits in one
  // and must be refused by the range of a frequency. "145,8" and "145.8MHz" start with a valid
  // number, so the whole text has to be checked.
  for (const char* bad : {"0x1p7", "inf", "nan", "1e39", "145,8", "145.8MHz", "", "-145.8", "1e38", "1e-30"}) {
    const Cli run = RunImport(dir, std::string("--sat ISS --beacon 'ISS=") + bad + "' " + input);
    EXPECT_EQ(run.status, 2) << bad << "\n" << run.output;
    EXPECT_FALSE(fs::exists(dir / "ELEMENTS.DAT")) << bad;
  }
  // One refused value is run again for the wording: the message repeats the option as typed and
  // then the part that is wrong.
  const Cli hex = RunImport(dir, "--sat ISS --beacon ISS=0x1p7 " + input);
  EXPECT_NE(hex.output.find("--beacon ISS=0x1p7: \"0x1p7\" is not a frequency in MHz"), std::string::npos)
      << hex.output;
  // "-0" is no beacon, as 0 is, and the log says 0.
  const Cli none = RunImport(dir, "--sat ISS --beacon ISS=-0 " + input);
  ASSERT_EQ(none.status, 0) << none.output;
  EXPECT_NE(none.output.find(", beacon 0 MHz\n"), std::string::npos) << none.output;
  // Negative zero equals zero in a comparison, so only the sign bit can tell whether it reached
  // the file.
  EXPECT_FALSE(std::signbit(Slot(dir, 1).BeaconFreq));
  const Cli good = RunImport(dir, "--sat ISS --beacon ISS=1.458E2 " + input);
  ASSERT_EQ(good.status, 0) << good.output;
  // An exponent is allowed where the number is otherwise plain: 1.458E2 is 145.8.
  EXPECT_EQ(Slot(dir, 1).BeaconFreq, 145.8f);
  // The same rule for the saved settings. IMPORT.TXT is written by hand here, since the command
  // line would refuse these values before saving them.
  for (const char* bad : {"0x1p4", "-145.8", "1e38"}) {
    test_support::WriteFile(dir / "IMPORT.TXT", "source " + FixturePath("element-import", "three-line-crlf.txt").string() +
                                                    "\nsat ISS\nbeacon ISS=" + bad + "\n");
    // --update takes source, satellite and beacon from IMPORT.TXT, so no other argument is given.
    const Cli saved = RunImport(dir, "--update");
    EXPECT_NE(saved.status, 0) << bad << "\n" << saved.output;
    EXPECT_NE(saved.output.find("IMPORT.TXT"), std::string::npos) << saved.output;
    EXPECT_NE(saved.output.find(std::string("beacon ISS=") + bad), std::string::npos) << saved.output;
    // The value is the one the last accepted run stored, so a refused update must not have touched
    // the record.
    EXPECT_EQ(Slot(dir, 1).BeaconFreq, 145.8f) << bad;
  }
}

// An argument with a line end would make lines of its own in IMPORT.TXT; an
// ELEMENTS.DAT the user may not read is said to be unreadable, not unwritable.
TEST(ElementImport, ArgumentsWithLineEndsAndUnreadableFilesAreRefused) {
  // The line end sits inside single quotes, so the shell passes it on as part of the one argument.
  // Saved as it stands, it would put "replace-all" on a line of its own in IMPORT.TXT, where a
  // later update would take it for a setting.
  const fs::path dir = FreshFolder("import-line-end");
  const std::string input = Quoted(FixturePath("element-import", "three-line-crlf.txt"));
  const Cli run = RunImport(dir, "--sat 'SO-50\nreplace-all' " + input);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("an argument cannot hold a line end"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir / "IMPORT.TXT"));
  EXPECT_FALSE(fs::exists(dir / "ELEMENTS.DAT"));

  if (geteuid() != 0) return;  // the file is made another user's, which only root can
  // Run as root, so the file belongs to root. --no-save keeps the settings file out of this part
  // of the test.
  ASSERT_EQ(RunImport(dir, "--no-save --sat ISS " + input).status, 0);
  // Only the owner may read the file from here on.
  ASSERT_EQ(chmod((dir / "ELEMENTS.DAT").c_str(), 0600), 0);
  // The folder itself is open to everyone, so that the other user can enter it and create files
  // there. What remains to stop the run is the permission of ELEMENTS.DAT.
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  // setpriv starts the program under another user and group number and without extra groups, so
  // neither ownership nor membership gives access. The clock is set through env because the
  // program is started by setpriv and not by the shell directly.
  const test_support::ShellRun other = test_support::RunShell(
      "cd " + Quoted(dir) + " && setpriv --reuid=65534 --regid=65534 --clear-groups env ORBIT_CLOCK=" +
      Quoted(fs::path(test_support::kSampleSetsClock)) + " " + Quoted(fs::path(IMPORT_BINARY)) + " --no-save --sat ISS " +
      input + " 2>&1");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(other.output.find("ELEMENTS.DAT cannot be read: Permission denied"), std::string::npos) << other.output;
}

TEST(ElementImport, MoreThanTwentySatellitesWriteNothing) {
  fs::path dir = FreshFolder("import-21");
  // An existing empty file, so that "nothing written" can be checked by its contents.
  test_support::WriteFile(dir / "ELEMENTS.DAT", "");
  std::string sats;
  // Twenty-one keys, one more than the file has slots. AO-85 stands last because the second part
  // cuts it off again by searching for its option from the end.
  for (const char* key : {"AO-7", "AO-10", "UO-11", "LO-19", "AO-27", "IO-26", "RS15", "FO-29", "GO-32", "ISS",
                          "NO-44", "SO-50", "CO-55", "CO-57", "RS22", "CO-65", "CO-66", "RS30", "LO-74", "AO-73",
                          "AO-85"})
    sats += std::string("--sat ") + key + " ";
  Cli run = RunImport(dir, sats + Quoted(fs::path(SUITE_SOURCE_DIR) / "tests/orbit/data/celestrak-amateur-2026-11-25.txt"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("21 satellites would be in ELEMENTS.DAT"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT"), "");

  // A full file, and only a new satellite: the same message with its hint, not "no set
  // could be stored".
  sats = sats.substr(0, sats.rfind("--sat AO-85"));
  // The remaining twenty fill the file exactly, which must succeed: the limit is at most twenty.
  run = RunImport(dir, "--no-save " + sats + Quoted(fs::path(SUITE_SOURCE_DIR) / "tests/orbit/data/celestrak-amateur-2026-11-25.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string full = ReadFile(dir / "ELEMENTS.DAT");
  // Now a single new satellite meets a full file. The count in the message is the twenty stored
  // ones plus the new one, not the number of satellites asked for.
  run = RunImport(dir, "--no-save --sat AO-85 " + Quoted(fs::path(SUITE_SOURCE_DIR) / "tests/orbit/data/celestrak-amateur-2026-11-25.txt"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("21 satellites would be in ELEMENTS.DAT, which holds at most 20; nothing written (name "
                            "fewer satellites, or use --replace-all"),
            std::string::npos)
      << run.output;
  // The whole file is compared, so a record replaced before the limit was noticed would show.
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT"), full);
}

TEST(ElementImport, TwoSatellitesOfOneNameAreAnErrorUnlessRenamed) {
  std::string text = Fixture("element-import", "three-line-crlf.txt");
  std::string clash = text;
  // Twelve characters give way to twelve: the eleven of "ISS (ZARYA)" and the one after them. Both
  // bracketed names now lead to the record name SO50, while the catalogue numbers still differ.
  clash.replace(clash.find("ISS (ZARYA)"), 12, "TWIN (SO-50)");
  fs::path dir = FreshFolder("import-clash");
  test_support::WriteFile(dir / "clash.txt", clash);
  Cli run = RunImport(dir, "clash.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("TWIN (SO-50) 25544 and SAUDISAT 1C (SO-50) 27607 would both be named SO50"),
            std::string::npos)
      << run.output;
  // The file may be absent or may have been created empty; either way no record was stored.
  EXPECT_FALSE(fs::exists(dir / "ELEMENTS.DAT") && !ReadFile(dir / "ELEMENTS.DAT").empty());
  // Renaming one of the two is enough. The key has to be the catalogue number, as SO-50 would fit
  // both.
  Cli renamed = RunImport(dir, "--name 25544=TWIN clash.txt");
  EXPECT_EQ(renamed.status, 0) << renamed.output;
  // Without --sat the records follow the order of the input file, where the renamed set is the
  // second.
  EXPECT_EQ(Slot(dir, 2).SatName, "TWIN      ");
}

// --sat, --name and --beacon name satellites as hams type them; a key that names none
// lists the satellites there are, one that names two says which.
TEST(ElementImport, KeysNameSatellitesByTheCommonRule) {
  const fs::path dir = FreshFolder("import-keys");
  const std::string input = Quoted(FixturePath("element-import", "three-line-crlf.txt"));
  // One key with a blank, one by number and one by the name before the bracket. The slots below
  // follow the order of the --sat options, not that of the file. "seven" finds AO-7 by the name
  // that --name gave it, in whatever case it is typed.
  const Cli run = RunImport(dir, "--sat 'so 50' --sat 25544 --sat oscar7 --sat NOSUCH --name ao-7=SEVEN "
                                 "--beacon 'iss=145.8' --beacon seven=145.9775 --beacon SO-51=1 " + input);
  // Keys that match nothing are told but do not fail the run, as long as other satellites were
  // found.
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Slot(dir, 1).SatName, "SO50      ");
  EXPECT_EQ(Slot(dir, 2).SatName, "ISS       ");
  EXPECT_EQ(Slot(dir, 2).BeaconFreq, 145.8f);
  EXPECT_EQ(Slot(dir, 3).SatName, "SEVEN     ");
  EXPECT_EQ(Slot(dir, 3).BeaconFreq, 145.9775f);
  for (const char* said :
       {"--sat NOSUCH matches no satellite; there are OSCAR 7 (AO-7) 7530, ISS (ZARYA) 25544 and SAUDISAT 1C (SO-50) "
        "27607",
        "--beacon SO-51 matches no satellite; there are"})
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;

  std::string clash = Fixture("element-import", "three-line-crlf.txt");
  clash.replace(clash.find("ISS (ZARYA)"), 12, "TWIN (SO-50)");
  test_support::WriteFile(dir / "clash.txt", clash);
  // A key that fits two satellites is an error, unlike one that fits none: going on would mean
  // choosing one of them.
  const Cli two = RunImport(dir, "--sat so-50 clash.txt");
  EXPECT_EQ(two.status, 1) << two.output;
  EXPECT_NE(two.output.find("--sat so-50 names 2 satellites: TWIN (SO-50) 25544 and SAUDISAT 1C (SO-50) 27607; "
                            "give the catalogue number of one"),
            std::string::npos)
      << two.output;
}

TEST(ElementImport, OmmEpochAndCatalogueNumbers) {
  int year = 0;
  double day = 0;
  // 25 November is day 304 + 25 = 329 of 2026. The time, 3 h 19 min 7.341888 s, is 11947.341888
  // seconds, and divided by 86400 that is 0.13827942, the fraction a two-line set gives for this
  // epoch.
  ASSERT_TRUE(ParseOmmEpoch("2026-11-25T03:19:07.341888", year, day));
  EXPECT_EQ(year, 26);
  EXPECT_EQ(day, 329.13827942);
  ASSERT_TRUE(ParseOmmEpoch("2024-12-31T00:00:00", year, day));
  // Days count from 1, so the last day of a leap year begins at 366.0 and not at 365.0.
  EXPECT_EQ(day, 366.0);
  // A day the month does not have is refused; it is not carried over into March.
  EXPECT_FALSE(ParseOmmEpoch("2026-02-30T00:00:00", year, day));
  EXPECT_FALSE(ParseOmmEpoch("yesterday", year, day));
  EXPECT_EQ(DecodeCatalogNumber("25544"), 25544);
  EXPECT_EQ(DecodeCatalogNumber("A0001"), 100001);
  EXPECT_EQ(DecodeCatalogNumber("J2931"), 182931);
  EXPECT_EQ(DecodeCatalogNumber("Z9999"), 339999);
  EXPECT_EQ(DecodeCatalogNumber("I0001"), -1);
  EXPECT_EQ(DecodeCatalogNumber("2554X"), -1);
  // Nine digits at most: a longer run of digits is no catalogue number (and would
  // overflow the count).
  EXPECT_EQ(DecodeCatalogNumber("999999999"), 999999999);
  EXPECT_EQ(DecodeCatalogNumber("1000000000"), -1);
  EXPECT_EQ(DecodeCatalogNumber("99999999999999999999999"), -1);
  // A key with no usable number must not match a set that has no number of its own, although both
  // lack one.
  EXPECT_FALSE(MatchesKey(PublishedSet{}, "99999999999999999999999"));
  // The same overlong number in a file: the row is refused with the name of its column, and no set
  // comes of it.
  ReadResult csv = ReadOmmCsv(
      "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
      "MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT\n"
      "OSCAR 7 (AO-7),2026-11-24T13:21:07.641216,12.53700728,0.0012238,101.9864,343.4523,184.2864,"
      "327.4930,75300000000000000000000,38061,-0.00000040\n",
      "long.csv");
  EXPECT_TRUE(csv.sets.empty());
  ASSERT_EQ(csv.problems.size(), 1u);
  EXPECT_NE(csv.problems[0].Text().find("NORAD_CAT_ID \"75300000000000000000000\" is not a number"),
            std::string::npos)
      << csv.problems[0].Text();
}

TEST(ElementImport, AnInputThatCannotBeReadIsNamedAndTheOthersAreImported) {
  struct Case {
    const char* label;
    const char* input;
    const char* message;
  } cases[] = {
      {"missing file", "absent.tle", "absent.tle: cannot be read: No such file or directory"},
      {"a folder", "folder.tle", "folder.tle: cannot be read: Is a directory"},
  };
  // The unreadable input stands first on the command line, so the run has to go on past it to
  // reach the sound one.
  for (const auto& c : cases) {
    fs::path dir = FreshFolder("import-unreadable");
    // Made for both cases, though only one of them names it. A folder can be opened on Linux and
    // fails at the read, so it takes another way to its message than a missing file.
    fs::create_directory(dir / "folder.tle");
    Cli run = RunImport(dir, std::string(c.input) + " " + Quoted(FixturePath("element-import", "omm.csv")));
    EXPECT_EQ(run.status, 0) << c.label << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.label << "\n" << run.output;
    EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 3u * 62) << c.label;
  }
}

namespace {

// A record of ELEMENTS.DAT by name (values the importer never looks at), as bytes.
std::string StoredRecord(const std::string& name) {
  // The elements do not describe a real satellite; they only have to be encodable, and the beacon
  // is set so that a changed record differs in its bytes.
  files::ElementRecord r;
  r.SatName = name;
  r.EpochYear = 25;
  r.EpochDay = 100.5;
  r.MeanMotion = 14.8;
  r.BeaconFreq = 145.9f;
  auto raw = files::EncodeElementRecord(r);
  return std::string(raw->begin(), raw->end());
}

// The slots of a file as names; an empty slot is "-".
std::string SlotNames(const fs::path& folder) {
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  std::string names;
  // Asks for all twenty slots, even if the file is shorter; a slot past its end counts as empty.
  for (int slot = 1; slot <= 20; ++slot) {
    files::RawRecord raw = file->ReadRaw(slot);
    if (slot > 1) names += ",";
    names += files::IsEmptySlot(raw) ? "-" : files::TrimmedName(raw);
  }
  while (names.size() > 2 && names.compare(names.size() - 2, 2, ",-") == 0) names.resize(names.size() - 2);
  // Empty slots at the end have been cut off by now, while those between records stay:
  // "S1,-,S3,-,-" becomes "S1,-,S3". A file with no record at all ends as "-".
  return names;
}

}  // namespace

// An empty slot between records is filled first, then the slots after the last record;
// a set of a name already in the file, before or after a gap, takes that record's slot;
// no other record moves, and each record not replaced keeps its bytes.
TEST(ElementImport, NewSetsFillOnlyEmptySlots) {
  // The empty record as it is stored: ten blanks for the name and 52 NUL bytes make the 62 of a
  // slot. One case below uses 62 NUL bytes instead, and both must count as empty.
  const std::string empty = std::string(10, ' ') + std::string(52, '\0');
  // Slot 2 is the gap. With three new sets, the first fills slot 2 and the others go to slots 5
  // and 6, after S4.
  const std::string gapFile = StoredRecord("S1") + empty + StoredRecord("S3") + StoredRecord("S4");
  struct Case {
    const char* what;
    std::string start;
    std::string args;
    std::string slots;
    std::vector<int> kept;  // slots whose bytes must not change
  } cases[] = {
      {"one into the gap", gapFile, "--sat ISS", "S1,ISS,S3,S4", {1, 3, 4}},
      {"three: the gap, then after S4", gapFile, "--sat ISS --sat SO-50 --sat AO-7", "S1,ISS,S3,S4,SO50,AO7",
       {1, 3, 4}},
      {"a name after the gap keeps its slot", gapFile, "--sat ISS --name ISS=S4", "S1,-,S3,S4", {1, 2, 3}},
      {"a gap of NUL bytes", StoredRecord("S1") + std::string(62, '\0') + StoredRecord("S3"), "--sat ISS",
       "S1,ISS,S3", {1, 3}},
      {"replace-all empties records after a gap too", gapFile, "--replace-all --sat ISS", "ISS", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = FreshFolder("import-gap");
    test_support::WriteFile(dir / "ELEMENTS.DAT", c.start);
    Cli run = RunImport(dir, c.args + " " + Quoted(fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(SlotNames(dir), c.slots) << run.output;
    // Names alone would miss a record that was read and written back with changed values, so the
    // kept slots are compared byte by byte.
    const std::string after = ReadFile(dir / "ELEMENTS.DAT");
    for (int slot : c.kept) {
      // Slots count from 1 and bytes from 0, so slot 3 starts at byte 124.
      const std::size_t at = static_cast<std::size_t>(slot - 1) * 62;
      EXPECT_EQ(after.substr(at, 62), c.start.substr(at, 62)) << "slot " << slot << " changed";
    }
  }
}

// Slots taken all but one, by records before and after a gap: two new sets do not fit,
// and nothing is written.
TEST(ElementImport, NoEmptySlotLeftWritesNothing) {
  // Slot 7 is left empty and the other nineteen are taken, S1 to S20 without S7. Two new sets
  // would make 21 satellites.
  std::string start;
  for (int slot = 1; slot <= 20; ++slot)
    start += slot == 7 ? std::string(10, ' ').append(52, '\0') : StoredRecord(std::string("S").append(std::to_string(slot)));
  fs::path dir = FreshFolder("import-full");
  test_support::WriteFile(dir / "ELEMENTS.DAT", start);
  Cli run = RunImport(dir, "--sat ISS --sat SO-50 " + Quoted(fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("error: 21 satellites would be in ELEMENTS.DAT, which holds at most 20"), std::string::npos)
      << run.output;
  // The first of the two sets would have fitted; the file must be unchanged all the same, so an
  // import is stored whole or not at all.
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT"), start);
  // A single set does fit, which shows that it was the count and not the gap that stopped the run
  // above.
  Cli one = RunImport(dir, "--sat ISS " + Quoted(fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle"));
  EXPECT_EQ(one.status, 0) << one.output;
  EXPECT_EQ(SlotNames(dir).substr(0, 16), "S1,S2,S3,S4,S5,S");
  // The new record stands between its neighbours, where the gap was.
  EXPECT_NE(SlotNames(dir).find("S6,ISS,S8"), std::string::npos) << SlotNames(dir);
}

TEST(ElementImport, FitsByDefaultAndStoresThePublishedElementsWithNoFit) {
  const std::string text = Fixture("element-import", "three-line-crlf.txt");
  const auto read = ReadTleText(text, "three-line-crlf.txt");
  ASSERT_EQ(read.sets.size(), 3u);
  // The records as they are when the published numbers are encoded directly, joined in the order
  // of the file. This is what --no-fit has to write, with beacon 0 as none is given.
  std::string straight;
  for (const PublishedSet& set : read.sets) {
    auto raw = files::EncodeElementRecord(ToRecord(set, RecordName(set), 0));
    ASSERT_TRUE(raw);
    straight.append(raw->begin(), raw->end());
  }
  const std::string input = Quoted(FixturePath("element-import", "three-line-crlf.txt"));

  fs::path plain = FreshFolder("import-no-fit");
  Cli noFit = RunImport(plain, "--no-fit " + input);
  ASSERT_EQ(noFit.status, 0) << noFit.output;
  EXPECT_EQ(ReadFile(plain / "ELEMENTS.DAT"), straight);
  // Without a fit there must be no line that speaks of one.
  EXPECT_EQ(noFit.output.find("fitted"), std::string::npos) << noFit.output;

  fs::path fitted = FreshFolder("import-fit");
  Cli fit = RunImport(fitted, input);
  ASSERT_EQ(fit.status, 0) << fit.output;
  const std::string stored = ReadFile(fitted / "ELEMENTS.DAT");
  // Fitting changes values inside the records, not their number or size.
  ASSERT_EQ(stored.size(), straight.size());
  // The window: the seven days from 0h of the clock's day.
  for (const char* name : {"AO7", "ISS", "SO50"}) {
    const std::string line = std::string(name) + ": fitted for 2026-11-30 to 12-07, ";
    const std::size_t at = fit.output.find(line);
    ASSERT_NE(at, std::string::npos) << fit.output;
    // The rest of that satellite's line: from the end of the searched text up to the next line
    // end, with the start and the length of that text taken off.
    const std::string rest = fit.output.substr(at + line.size(), fit.output.find('\n', at) - at - line.size());
    double fittedKm = 0, straightKm = 0;
    // Both numbers must be read, or the comparison below would set one 0 against another.
    ASSERT_EQ(std::sscanf(rest.c_str(), "%lf km rms (straight %lf km)", &fittedKm, &straightKm), 2)
        << rest;
    // The point of the fit: for the same days, the fitted record must come closer than the
    // published elements do.
    EXPECT_LT(fittedKm, straightKm) << name;
  }
  // A fit may move the elements but not what identifies the set: name, epoch day and epoch orbit
  // stay equal. The mean motion has to differ, which shows that fitted values were stored, and the
  // inclination may move by no more than a tenth of a degree.
  for (int slot = 1; slot <= 3; ++slot) {
    const files::ElementRecord f = Slot(fitted, slot), s = Slot(plain, slot);
    EXPECT_EQ(f.SatName, s.SatName);
    EXPECT_EQ(f.EpochDay, s.EpochDay);
    EXPECT_EQ(f.EpochOrbit, s.EpochOrbit);
    EXPECT_NE(f.MeanMotion, s.MeanMotion) << slot;
    EXPECT_NEAR(f.Inclination, s.Inclination, 0.1f) << slot;
  }

  // The window: at least three days.
  fs::path three = FreshFolder("import-fit-3");
  Cli short3 = RunImport(three, "--fit-days 3 --sat ISS " + input);
  ASSERT_EQ(short3.status, 0) << short3.output;
  // Three days from 11-30 end at 12-03, so the window follows the option and not the default of
  // seven.
  EXPECT_NE(short3.output.find("ISS: fitted for 2026-11-30 to 12-03, "), std::string::npos) << short3.output;
  // 2 is just below the least window, 61 is too long, and 3.5 is not a whole number of days. All
  // of them are refused as settings, with status 2, before a record is stored.
  for (const char* bad : {"2", "61", "x", "3.5", ""}) {
    fs::path dir = FreshFolder("import-fit-bad");
    Cli run = RunImport(dir, std::string("--fit-days '") + bad + "' " + input);
    EXPECT_EQ(run.status, 2) << bad << "\n" << run.output;
    EXPECT_NE(run.output.find("--fit-days"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "ELEMENTS.DAT") && !ReadFile(dir / "ELEMENTS.DAT").empty());
  }
}

// Two sets about to re-enter, imported five days after their epoch: each is fitted for
// the clock's day, with a warning of how long it holds, and ELEMENTS.FIT says so for the
// pass list.
TEST(ElementImport, ASetThatDecaysFastIsImportedWithAWarning) {
  fs::path dir = FreshFolder("import-decays-fast");
  Cli run = RunImport(dir, Quoted(FixturePath("element-import", "reentering.tle")));
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"MESAT1", "RTUMIREA1"}) {
    const std::string warning = std::string("warning: ") + name + ": decays fast: within 50 km for about ";
    // The position is kept so that the end of the message is searched from here on; a line printed
    // earlier for the other satellite cannot satisfy that check.
    const std::size_t at = run.output.find(warning);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" hours from 2026-11-30 00:00 (fitted for one day)", at), std::string::npos)
        << run.output;
    // The fit covers a single day here, 11-30 to 12-01, in place of the seven days used for sets
    // that decay slowly.
    EXPECT_NE(run.output.find(std::string(name) + ": fitted for 2026-11-30 to 12-01, "), std::string::npos)
        << run.output;
  }
  const files::FitFileRead fits = files::ReadFitFile((dir / "ELEMENTS.FIT").string());
  ASSERT_EQ(fits.error, "");
  ASSERT_EQ(fits.file.entries.size(), 2u);
  for (const files::FitEntry& e : fits.file.entries) {
    SCOPED_TRACE(e.record);
    // The field may be empty, so it has to be checked before it is read through the pointer form
    // below.
    ASSERT_TRUE(e.holdsDays);
    EXPECT_GT(*e.holdsDays, 1.0);
    EXPECT_LT(*e.holdsDays, 7.0);
    // The times are in seconds: one day is 86400. The window in `from` and `to` is the shortened
    // one, while `days` still says seven.
    EXPECT_EQ(e.to - e.from, 86400);
    EXPECT_EQ(e.days, 7);
  }
}

// ---- Sets the model cannot use, number forms, limits and messages ----

namespace {

// AO-7's two lines with columns `first`..`last` of line `which` (1 or 2) replaced by
// `text` (right-aligned) and the checksum made good again, after a name line.
std::string Ao7With(int which, int first, int last, const std::string& text, const std::string& name = "AO-7") {
  // The first line is written without its check digit and the second with it, which is why both
  // are cut to 68 characters before a digit is added.
  std::string l1 = "1 07530U 74089B   26328.55633844 -.00000040  00000+0  41371-4 0  999";
  std::string l2 = "2 07530 101.9864 343.4523 0012238 184.2864 327.4930 12.53700728380610";
  std::string& line = which == 1 ? l1 : l2;
  line = line.substr(0, 68);
  // Columns are given as in the messages, counted from 1 with both ends included: 53 to 63 is 11
  // characters.
  const std::size_t width = static_cast<std::size_t>(last - first + 1);
  // Shorter text is filled up with blanks on the left, longer text is cut, so the field keeps its
  // width and the columns after it do not move. "0x1p4" in columns 53-63 becomes six blanks and
  // the five characters.
  std::string field = text.size() < width ? std::string(width - text.size(), ' ') + text : text.substr(0, width);
  line.replace(static_cast<std::size_t>(first - 1), width, field);
  // The checksums are made after the replacement and for both lines, so that a set is refused for
  // the field under test and not for its checksum.
  l1 = l1.substr(0, 68);
  l1 += std::to_string(TleChecksum(l1));
  l2 = l2.substr(0, 68);
  l2 += std::to_string(TleChecksum(l2));
  return name + "\n" + l1 + "\n" + l2 + "\n";
}

// Rows carry no column names, so the order here must be the order of the list in Ao7Row.
const std::string kCsvHeader =
    "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
    "NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT\n";

// AO-7 as an OMM CSV row, with one field given another text.
std::string Ao7Row(const std::string& field = "", const std::string& value = "", const std::string& catalog = "7530",
                   const std::string& name = "OSCAR 7 (AO-7)") {
  // Without a field name the row is the plain set, as the empty default matches no column. For a
  // column that is named, `value` goes before the `catalog` and `name` arguments.
  std::vector<std::pair<std::string, std::string>> f = {
      {"OBJECT_NAME", name},           {"EPOCH", "2026-11-24T13:21:07.641216"},
      {"MEAN_MOTION", "12.53700728"},  {"ECCENTRICITY", "0.0012238"},
      {"INCLINATION", "101.9864"},     {"RA_OF_ASC_NODE", "343.4523"},
      {"ARG_OF_PERICENTER", "184.2864"}, {"MEAN_ANOMALY", "327.4930"},
      {"NORAD_CAT_ID", catalog},       {"REV_AT_EPOCH", "38061"},
      {"MEAN_MOTION_DOT", "-0.00000040"}};
  // A comma is put in front of a field once the row holds text, so the name, which comes first,
  // must not be empty.
  std::string row;
  for (auto& [key, text] : f) row += (row.empty() ? "" : ",") + (key == field ? value : text);
  return row + "\n";
}

}  // namespace

// Each set the model could not use, or whose numbers are not in the plain decimal form
// the element sources write, is refused with its file and line; the good set after it
// in the same file is imported.
TEST(ElementImport, SetsTheModelCannotUseAreRefusedWithFileAndLine) {
  // The same elements under another name, so the set that is kept can be told from the refused one
  // by its record name.
  const std::string good = Ao7With(2, 53, 63, "12.53700728", "GOOD");
  const std::string iss = Fixture("element-import", "three-line-crlf.txt");
  struct Case {
    const char* label;
    std::string file;  // the bad set first, on lines 1-3 (CSV: line 2)
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"hexadecimal mean motion", "a.tle", Ao7With(2, 53, 63, "0x1p4") + good,
       "a.tle:3: the mean motion (columns 53-63) is not a number"},
      {"inf inclination", "a.tle", Ao7With(2, 9, 16, "inf") + good,
       "a.tle:3: the inclination (columns 9-16) is not a number"},
      {"nan mean anomaly", "a.tle", Ao7With(2, 44, 51, "nan") + good,
       "a.tle:3: the mean anomaly (columns 44-51) is not a number"},
      {"exponent in the epoch day", "a.tle", Ao7With(1, 21, 32, "3.2855e2") + good,
       "a.tle:2: the epoch day (columns 21-32) is not a number"},
      {"mean motion 0", "a.tle", Ao7With(2, 53, 63, "0.00000000") + good,
       "a.tle:3: the mean motion (columns 53-63) 0.00000000 is not above 0"},
      {"mean motion negative", "a.tle", Ao7With(2, 53, 63, "-12.5370072") + good,
       "a.tle:3: the mean motion (columns 53-63) -12.5370072 is not above 0"},
      {"mean motion without its point", "a.tle", Ao7With(2, 53, 63, "99999999999") + good,
       "a.tle:3: the mean motion (columns 53-63) 99999999999 is above 20 revolutions a day (no satellite circles "
       "the Earth that fast)"},
      {"inclination 181", "a.tle", Ao7With(2, 9, 16, "181.0000") + good,
       "a.tle:3: the inclination (columns 9-16) 181.0000 is outside 0 to 180"},
      {"OMM mean motion 1e11", "b.csv", kCsvHeader + Ao7Row("MEAN_MOTION", "1e11") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: MEAN_MOTION 1e11 is above 20 revolutions a day (no satellite circles the Earth that fast)"},
      {"OMM decay 2", "b.csv", kCsvHeader + Ao7Row("MEAN_MOTION_DOT", "2") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: MEAN_MOTION_DOT 2 is outside -1 to 1"},
      {"epoch day 0.5", "a.tle", Ao7With(1, 21, 32, "000.50000000") + good,
       "a.tle:2: the epoch day (columns 21-32) 000.50000000 is not from 1 to below 367"},
      {"epoch day 400", "a.tle", Ao7With(1, 21, 32, "400.00000000") + good,
       "a.tle:2: the epoch day (columns 21-32) 400.00000000 is not from 1 to below 367"},
      {"eccentricity 1", "b.csv", kCsvHeader + Ao7Row("ECCENTRICITY", "1.0") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: ECCENTRICITY 1.0 is not from 0 to below 1"},
      {"eccentricity negative", "b.csv", kCsvHeader + Ao7Row("ECCENTRICITY", "-0.1") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: ECCENTRICITY -0.1 is not from 0 to below 1"},
      {"OMM mean motion 1e-30", "b.csv", kCsvHeader + Ao7Row("MEAN_MOTION", "1e-30") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: MEAN_MOTION 1e-30 is below 0.00000001 revolutions a day (the least a two-line set can give)"},
      {"OMM mean motion 0", "b.csv", kCsvHeader + Ao7Row("MEAN_MOTION", "0") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: MEAN_MOTION 0 is not above 0"},
      {"OMM hexadecimal", "b.csv", kCsvHeader + Ao7Row("MEAN_MOTION", "0x1p4") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: MEAN_MOTION \"0x1p4\" is not a number"},
      {"OMM year -1", "b.csv",
       kCsvHeader + Ao7Row("EPOCH", "-001-11-24T13:21:07.641216") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: EPOCH \"-001-11-24T13:21:07.641216\" is not a date and time from 1957 to 2056"},
      {"OMM year 2100", "b.csv",
       kCsvHeader + Ao7Row("EPOCH", "2100-11-24T13:21:07.641216") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: EPOCH \"2100-11-24T13:21:07.641216\" is not a date and time from 1957 to 2056"},
      {"REV_AT_EPOCH 2^63", "b.csv",
       kCsvHeader + Ao7Row("REV_AT_EPOCH", "9223372036854775808") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: REV_AT_EPOCH 9223372036854775808 is beyond 999999999"},
      {"REV_AT_EPOCH 1e300", "b.csv", kCsvHeader + Ao7Row("REV_AT_EPOCH", "1e300") + Ao7Row("", "", "7531", "GOOD"),
       "b.csv:2: REV_AT_EPOCH 1e300 is beyond 999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::path dir = FreshFolder("import-refused");
    test_support::WriteFile(dir / c.file, c.text);
    // The fit is left out, as the refusal happens while reading and the fit would only add time
    // and output.
    Cli run = RunImport(dir, "--no-fit " + c.file);
    EXPECT_EQ(run.status, 0) << run.output;
    // The line end is part of the search, so the message must stop where the case says and carry
    // no further text.
    EXPECT_NE(run.output.find("skipped: " + c.message + "\n"), std::string::npos) << run.output;
    // The good set lands in slot 1, so the refused one has not used up a slot.
    EXPECT_EQ(Slot(dir, 1).SatName, "GOOD      ") << run.output;
    EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 62u);
  }
}

// JSON: a number too large for a double names its field, and the other records are
// imported; a text nested deeper than any OMM file is refused, whatever its depth.
TEST(ElementImport, JsonLimitsNameWhatIsWrong) {
  std::string json = Fixture("element-import", "omm.json");
  const std::string motion = "\"MEAN_MOTION\": 12.53700728";
  // The test depends on how the sample file is spaced. If the text were not found, the replacement
  // below would throw, so this check gives a clearer failure.
  ASSERT_NE(json.find(motion), std::string::npos);
  json.replace(json.find(motion), motion.size(), "\"MEAN_MOTION\": 1e400");
  fs::path dir = FreshFolder("import-json-1e400");
  test_support::WriteFile(dir / "big.json", json);
  Cli run = RunImport(dir, "--no-fit big.json");
  EXPECT_EQ(run.status, 0) << run.output;
  // 1e400 is well formed but beyond a double, whose largest value is about 1.8e308, so it is
  // called too large and not "not a number".
  EXPECT_NE(run.output.find("skipped: big.json:1: record 1: MEAN_MOTION \"1e400\" is too large\n"), std::string::npos)
      << run.output;
  // Two of the three records remain.
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 2u * 62) << run.output;

  // 65 is the first depth past the limit. 100000 shows that the reader stops at the limit, as
  // going down level by level that far could exhaust the stack.
  for (const std::size_t depth : {65u, 100000u}) {
    SCOPED_TRACE(depth);
    fs::path deep = FreshFolder("import-json-deep");
    test_support::WriteFile(deep / "deep.json", "\n" + std::string(depth, '[') + std::string(depth, ']'));
    Cli refused = RunImport(deep, "--no-fit deep.json");
    // The printed output is cut so that a failure at the large depth stays readable.
    EXPECT_EQ(refused.status, 1) << refused.output.substr(0, 2000);
    EXPECT_NE(refused.output.find("skipped: deep.json:2: nests arrays and objects more than 64 deep; it is not read\n"),
              std::string::npos)
        << refused.output.substr(0, 2000);
  }
  // 64 levels are read (and hold no record).
  fs::path ok = FreshFolder("import-json-64");
  // The last depth that is allowed. The exit status is left unchecked because the text holds no
  // record to import; only the complaint about depth must be missing.
  test_support::WriteFile(ok / "ok.json", std::string(64, '[') + std::string(64, ']'));
  Cli read = RunImport(ok, "--no-fit ok.json");
  EXPECT_EQ(read.output.find("deep"), std::string::npos) << read.output;
}

// An OMM CSV file saved with a byte-order mark is read like one without.
TEST(ElementImport, CsvWithAByteOrderMark) {
  fs::path dir = FreshFolder("import-bom");
  // If the mark were kept, it would become part of the first column's name, and OBJECT_NAME would
  // not be found.
  test_support::WriteFile(dir / "bom.csv", "\xEF\xBB\xBF" + Fixture("element-import", "omm.csv"));
  Cli run = RunImport(dir, "--no-fit bom.csv");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("skipped"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 3u * 62) << run.output;
}

// Names with control bytes are printed escaped: an escape sequence in a file never
// reaches the terminal.
TEST(ElementImport, ControlBytesInNamesArePrintedEscaped) {
  fs::path dir = FreshFolder("import-escape");
  // Holds an escape sequence that sets a terminal's title and the one-byte form that starts a
  // control sequence. The literal is split before "2J" because the compiler would otherwise read
  // the 2 as another digit of the hexadecimal escape.
  const std::string evil = "EVIL\x1b]0;owned\x07\x9b" "2J";
  // The first set is sound and the second has a mean motion that is no number, so the name has to
  // pass through the messages for both, and the key below through a third.
  test_support::WriteFile(dir / "evil.tle",
                          Ao7With(2, 53, 63, "12.53700728", evil) + Ao7With(2, 53, 63, "0x1p4", evil + "2"));
  Cli run = RunImport(dir, "--no-fit --sat 7530 --sat NOSUCH\x1b[2J evil.tle");
  // Where char is signed, bytes from 0x80 up are negative and fail this range too, so the output
  // must be plain printable ASCII and line ends.
  for (char c : run.output) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << static_cast<int>(c);
  EXPECT_NE(run.output.find("EVIL\\x1b]0;owned\\x07\\x9b2J 07530"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--sat NOSUCH\\x1b[2J"), std::string::npos) << run.output;
  // Whole UTF-8 characters pass, such as C3 A9. C2 9B is well formed but encodes a control
  // character, and E2 82 lacks its third byte; both are written out byte by byte.
  EXPECT_EQ(Printable("caf\xC3\xA9 \xC2\x9B \xE2\x82"), "caf\xC3\xA9 \\xc2\\x9b \\xe2\\x82");
}

// Thousands of sets of one name: the clash is told once, and the run takes no more than
// a line per set. Two sets of one satellite with the same epoch: the first is kept,
// and the message says the epochs are the same.
TEST(ElementImport, ManySetsOfOneNameAreOneClash) {
  fs::path dir = FreshFolder("import-many");
  std::string csv = kCsvHeader;
  // Catalogue numbers 10000 to 12999: different satellites, all with one record name.
  for (int i = 0; i < 3000; ++i) csv += Ao7Row("", "", std::to_string(10000 + i), "TWIN");
  test_support::WriteFile(dir / "many.csv", csv);
  Cli run = RunImport(dir, "--no-fit many.csv");
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, so not one of the 3000 sets may add a line of its own. Three are
  // named and the other 2997 are counted.
  EXPECT_EQ(run.output,
            "error: TWIN 10000, TWIN 10001, TWIN 10002 and 2997 more element sets would all be named TWIN; "
            "separate them with --name KEY=NAME\nnothing written\n");

  fs::path same = FreshFolder("import-same-epoch");
  test_support::WriteFile(same / "twice.csv", kCsvHeader + Ao7Row() + Ao7Row("", "", "7530", "OSCAR 7 AGAIN"));
  Cli twice = RunImport(same, "--no-fit twice.csv");
  EXPECT_EQ(twice.status, 0) << twice.output;
  EXPECT_NE(twice.output.find("skipped OSCAR 7 AGAIN 7530 (twice.csv:3): an element set of the same satellite "
                              "with the same epoch is imported"),
            std::string::npos)
      << twice.output;
  EXPECT_EQ(twice.output.find("a later element set"), std::string::npos) << twice.output;
}

// A pipe given by name (a shell's <(command), /dev/stdin) is read to its end.
TEST(ElementImport, APipeGivenByNameIsReadAsAStream) {
  fs::path dir = FreshFolder("import-named-pipe");
  // A pipe has no size to ask for and cannot be rewound, so the program has to read until the end
  // of the data. The pipeline's exit status is that of its last command, the importer.
  std::string cmd = "cd '" + dir.string() + "' && cat " + Quoted(FixturePath("element-import", "omm.csv")) +
                    " | ORBIT_CLOCK='11-30-2026 12:00:00' '" + IMPORT_BINARY + "' --no-fit /dev/stdin 2>&1";
  const auto [status, output] = test_support::RunShell(cmd);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(ReadFile(dir / "ELEMENTS.DAT").size(), 3u * 62) << output;
}

// Standard input (and a pipe given by name) is read up to the size limit of a file.
TEST(ElementImport, EndlessStandardInputIsRefused) {
  fs::path dir = FreshFolder("import-endless");
  // /dev/zero never ends, so the run finishes only because reading stops at the limit. The command
  // is built here because RunImport would redirect standard input from a file.
  std::string cmd = "cd '" + dir.string() + "' && ORBIT_CLOCK='" + test_support::kSampleSetsClock + "' '" + IMPORT_BINARY + "' - < /dev/zero 2>&1";
  const auto [status, output] = test_support::RunShell(cmd);
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("standard input: cannot be read: it is larger than 64 MiB\n"), std::string::npos) << output;
}

// ORBIT_CLOCK is taken as every program of the suite takes it: a real instant in the
// exact form, or the run stops before anything is read or written.
TEST(ElementImport, AClockSettingThatIsNoInstantIsRefused) {
  const fs::path dir = FreshFolder("import-bad-clock");
  const std::string sets = Quoted(FixturePath("element-import", "three-line-crlf.txt"));
  // A word, a day that February does not have, numbers without leading zeros, and a time without
  // seconds. The last two could be understood but are not in the exact form.
  for (const char* clock : {"soon", "02-30-2026 00:00:00", "1-2-2026 3:4:5", "11-30-2026 12:00"}) {
    // Not run through RunImport, which sets a valid clock of its own.
    const auto [status, output] = test_support::RunShell("cd '" + dir.string() + "' && ORBIT_CLOCK='" + clock +
                                                         "' '" + IMPORT_BINARY + "' " + sets + " 2>&1");
    EXPECT_EQ(status, 2) << clock;
    // The complete output is compared, so the sound input file must not have led to any further
    // line.
    EXPECT_EQ(output, std::string("element-import: ORBIT_CLOCK=\"") + clock +
                          "\" is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)\n");
    EXPECT_FALSE(fs::exists(dir / "ELEMENTS.DAT")) << clock;
  }
}
