/*
 * Checks the text form of fitted element sets: that it reads back without loss, that a wrong line
 * is refused with its place, and that a fit counts only for its own record and until its window
 * ends. RecordNamed makes the raw bytes and Entry wraps them in a complete fit, which the tests
 * then alter one detail at a time. Entries go through FitFileText to ParseFitFile in memory, and
 * through WriteFitFile and ReadFitFile on disk. The judging of age works on a FitFile beside an
 * ElementFile whose records are matched by their stored bytes. The tests share no state but the
 * constant kEnd.
 */
#include "files/fit_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Bytes 0 to 9 hold the name, padded with blanks and cut at ten characters; the rest all hold
// `fill`. The fill must go in first, since it covers the whole record. Two records with the same
// name and fill are equal byte for byte, which lets a test build a record again rather than keep
// it.
files::RawRecord RecordNamed(const std::string& name, std::uint8_t fill) {
  files::RawRecord raw{};
  raw.fill(fill);
  for (std::size_t i = 0; i < 10; ++i) raw[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
  return raw;
}

// A complete entry that parses as it stands, with a window of seven days ending at `to`, in step
// with `days`. The optional items, `holdsDays` and `station`, are not set here; tests that need
// them add them.
files::FitEntry Entry(const std::string& name, std::uint8_t fill, std::int64_t to) {
  files::FitEntry e;
  e.record = name;
  e.stored = RecordNamed(name, fill);
  e.from = to - 7 * 86400;
  e.to = to;
  e.days = 7;
  e.rms = 2.07;
  files::KeptSet& s = e.set;
  s.source = "https://example.org/gp.php?GROUP=amateur&FORMAT=tle";
  s.name = "ISS (ZARYA)";
  s.catalog = "25544";
  s.catalogNumber = 25544;
  s.epochYear = 26;
  s.epochDay = 329.13827942;
  s.inclination = 51.6318f;
  s.raan = 223.5847f;
  s.eccentricity = 0.0007441f;
  s.argPerigee = 62.8824f;
  s.meanAnomaly = 297.2922f;
  // The same five angles and ratios as above, now as doubles. 51.6318f widened to double is not
  // 51.6318, so neither group can be derived from the other and both have to survive the file.
  s.preciseInclination = 51.6318;
  s.preciseRaan = 223.5847;
  s.preciseEccentricity = 0.0007441;
  s.preciseArgPerigee = 62.8824;
  s.preciseMeanAnomaly = 297.2922;
  s.meanMotion = 15.4958174;
  s.meanMotionDot = 0.0000549;
  s.revolution = 59670;
  s.bstar = 0.00010559;
  return e;
}

// The end of the ISS window in these tests; other times are given as whole days from it, so that
// their dates in the text stay at midnight.
constexpr std::int64_t kEnd = 1796515200;  // 2026-12-06 00:00 UTC

// One plain entry and one made of awkward values are written, parsed and compared field by field.
// A field added to FitEntry or KeptSet needs its own line in the loop below, or its loss in the
// file would go unnoticed.
TEST(FitFile, ReadsBackExactlyWhatWasWritten) {
  files::FitFile file;
  file.entries.push_back(Entry("ISS", 0x11, kEnd));
  files::FitEntry odd = Entry("SO50", 0xA5, kEnd + 86400);
  // Values that a short decimal would not give back, and text with control bytes.
  odd.set.name = "SAUDISAT\t1C \\ (SO-50)\r";
  // Written raw, the line feed would split the source in two, and its second half would be read as
  // an item of its own.
  odd.set.source = "/home/op/sets\nreplace-all.tle";
  odd.set.catalog = "A 0\\01";  // a blank and a backslash in one word of the line
  odd.set.catalogNumber = 100001;
  odd.set.epochDay = 327.54945912000001;
  odd.set.preciseEccentricity = 1.0 / 3.0;
  odd.set.eccentricity = 1.0f / 3.0f;
  odd.set.meanMotionDot = -4e-7;
  odd.set.bstar = 9.9053e-05;
  odd.holdsDays = 213.0 / 144.0;  // 35.5 hours, 10-minute steps: three decimals would tell 35
  odd.station = files::FitStation{-33.9f, 208.8f, 50.25};
  file.entries.push_back(odd);

  const std::string text = files::FitFileText(file);
  EXPECT_EQ(text.find("\nreplace-all"), std::string::npos) << "a name may not begin a line";
  // A control byte or backslash is written as \x and exactly two hexadecimal digits. The tab
  // before "1C" thus becomes \x091C, which reads back as \x09 followed by the text 1C.
  EXPECT_NE(text.find("name SAUDISAT\\x091C \\x5C (SO-50)\\x0D\n"), std::string::npos) << text;
  // The odd entry ends one day after kEnd, on 7 December, and begins seven days earlier, on 30
  // November.
  EXPECT_NE(text.find("window 2026-11-30T00:00:00Z 2026-12-07T00:00:00Z\n"), std::string::npos) << text;
  const files::FitFileRead read = files::ParseFitFile(text, "ELEMENTS.FIT");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.file.entries.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Floating-point values are compared for equality, not nearness: the decimals in the file must
    // give back the very same number, 1.0 / 3.0 included.
    const files::FitEntry &a = file.entries[i], &b = read.file.entries[i];
    EXPECT_EQ(b.record, a.record);
    EXPECT_EQ(b.stored, a.stored);
    EXPECT_EQ(b.from, a.from);
    EXPECT_EQ(b.to, a.to);
    EXPECT_EQ(b.days, a.days);
    EXPECT_EQ(b.rms, a.rms);
    EXPECT_EQ(b.holdsDays, a.holdsDays);
    EXPECT_EQ(b.station, a.station);
    // Both are tested before being read, so an entry without the value, such as the first, skips
    // the comparison of words.
    if (a.holdsDays && b.holdsDays) {
      EXPECT_EQ(files::HoldingText(*b.holdsDays), files::HoldingText(*a.holdsDays));
    }
    const files::KeptSet &x = a.set, &y = b.set;
    EXPECT_EQ(y.source, x.source);
    EXPECT_EQ(y.name, x.name);
    EXPECT_EQ(y.catalog, x.catalog);
    EXPECT_EQ(y.catalogNumber, x.catalogNumber);
    EXPECT_EQ(y.epochYear, x.epochYear);
    EXPECT_EQ(y.epochDay, x.epochDay);
    EXPECT_EQ(y.inclination, x.inclination);
    EXPECT_EQ(y.raan, x.raan);
    EXPECT_EQ(y.eccentricity, x.eccentricity);
    EXPECT_EQ(y.argPerigee, x.argPerigee);
    EXPECT_EQ(y.meanAnomaly, x.meanAnomaly);
    EXPECT_EQ(y.preciseInclination, x.preciseInclination);
    EXPECT_EQ(y.preciseRaan, x.preciseRaan);
    EXPECT_EQ(y.preciseEccentricity, x.preciseEccentricity);
    EXPECT_EQ(y.preciseArgPerigee, x.preciseArgPerigee);
    EXPECT_EQ(y.preciseMeanAnomaly, x.preciseMeanAnomaly);
    EXPECT_EQ(y.meanMotion, x.meanMotion);
    EXPECT_EQ(y.meanMotionDot, x.meanMotionDot);
    EXPECT_EQ(y.revolution, x.revolution);
    EXPECT_EQ(y.bstar, x.bstar);
  }
  // Through the disk, replaced whole.
  const fs::path dir = test_support::FreshFolder("fit-file");
  const std::string path = (dir / "ELEMENTS.FIT").string();
  ASSERT_TRUE(files::WriteFitFile(file, path));
  EXPECT_EQ(test_support::ReadFile(path), text);
  const files::FitFileRead disk = files::ReadFitFile(path);
  EXPECT_TRUE(disk.found);
  EXPECT_EQ(disk.error, "");
  EXPECT_EQ(disk.file.entries.size(), 2u);
  // A file that does not exist is no error: `found` is false and `error` stays empty, which sets
  // it apart from a file that is there but wrong.
  const files::FitFileRead missing = files::ReadFitFile((dir / "none").string());
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.error, "");
}

// Each case spoils one thing in a text that is otherwise good, so the error can only come from
// that change.
TEST(FitFile, WhatIsNotAnEntryIsRefusedWithItsLine) {
  files::FitFile one;
  one.entries.push_back(Entry("ISS", 0x11, kEnd));
  const std::string good = files::FitFileText(one);
  // Swaps the whole line that begins with `key`; `line` may itself hold a line feed and so insert
  // a further line. The key must be in the text after its first line: if it is not found, npos + 1
  // wraps to 0 and the first line is replaced instead.
  auto replaced = [&](const std::string& key, const std::string& line) {
    const std::size_t at = good.find("\n" + key + " ") + 1;
    return good.substr(0, at) + line + good.substr(good.find('\n', at));
  };
  // Takes the line out together with its line feed, so no empty line stays behind. The key must be
  // present, as above.
  auto without = [&](const std::string& key) {
    const std::size_t at = good.find("\n" + key + " ") + 1;
    return good.substr(0, at) + good.substr(good.find('\n', at) + 1);
  };
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {replaced("stored", "stored 4953"), "ELEMENTS.FIT:4: \"stored\" is not the record's 62 bytes in hexadecimal"},
      {replaced("window", "window 2026-12-07T00:00:00Z 2026-11-30T00:00:00Z"),
       "ELEMENTS.FIT:4: \"window\" is not two times (UTC), the later second"},
      {replaced("window", "window 2026-02-30T00:00:00Z 2026-12-07T00:00:00Z"), "ELEMENTS.FIT:4: \"window\""},
      {replaced("rms", "rms 0x1p4"), "ELEMENTS.FIT:4: \"rms\" is not a distance in km"},
      {replaced("rms", "rms 1e300"), "ELEMENTS.FIT:4: \"rms\" is not a distance in km"},
      {replaced("days", "days 7\ndecays-fast 1e38"), "ELEMENTS.FIT:4: \"decays-fast\" is not a number of days"},
      {replaced("days", "days 7\nstation 95 0 45"), "ELEMENTS.FIT:4: \"station\" is not a latitude"},
      {replaced("days", "days 7\nstation 51.5 0 1e9"), "ELEMENTS.FIT:4: \"station\" is not a latitude"},
      {replaced("days", "days 7\nstation 51.5 0"), "ELEMENTS.FIT:4: \"station\" is not a latitude"},
      {replaced("catalog", "catalog 25544 99999999999999999999"), "ELEMENTS.FIT:4: \"catalog\" is not a catalogue"},
      {replaced("catalog", "catalog 25 544 25544"), "ELEMENTS.FIT:4: \"catalog\" is not a catalogue"},
      {replaced("epoch", "epoch 26 400"), "ELEMENTS.FIT:4: \"epoch\" is not a two-digit year"},
      {replaced("precise", "precise 1 2 3 4"), "ELEMENTS.FIT:4: \"elements\" and \"precise\" need 5 numbers each"},
      {replaced("motion", "motion 15.5 nan 59670"), "ELEMENTS.FIT:4: \"motion\" is not a mean motion"},
      {replaced("name", "name bad \\x4"), "ELEMENTS.FIT:4: the set's source or name is not text"},
      {without("bstar"), "ELEMENTS.FIT:4: the entry has no \"bstar\" line"},
      {replaced("days", "days 7\nrms 3"), "ELEMENTS.FIT:9: \"rms\" twice in one entry"},
      {replaced("days", "period 7"), "ELEMENTS.FIT:7: \"period\" is not an item of the file"},
      {"# a comment\nstored 00\n", "ELEMENTS.FIT:2: \"stored\" before the entry's \"record\" line"},
      // Another file's long line (a link to it, noise) is named by its start alone.
      {std::string(3000, 'x') + "\n",
       "ELEMENTS.FIT:1: \"" + std::string(24, 'x') + "...\" is not an item of the file"},
  };
  for (const Case& c : cases) {
    const files::FitFileRead read = files::ParseFitFile(c.text, "ELEMENTS.FIT");
    // Only the beginning is compared, so a case may give just the part of the message that matters
    // to it.
    EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.text;
    // One bad line costs the whole file: no entry is handed out beside an error.
    EXPECT_TRUE(read.file.entries.empty());
  }
  // CR LF line ends, comments and extra empty lines are fine.
  std::string crlf;
  for (const char ch : "# mine\n\n\n" + good) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(files::ParseFitFile(crlf, "ELEMENTS.FIT").file.entries.size(), 1u);
}

// An entry is its record's only while the record is as the fit left it; its window
// has passed at its end.
TEST(FitFile, AFitIsOutOfDateOnceItsWindowEndsAndOnlyForItsOwnRecord) {
  files::FitFile fits;
  fits.entries.push_back(Entry("ISS", 0x11, kEnd));
  fits.entries.push_back(Entry("SO50", 0x22, kEnd + 3 * 86400));
  fits.entries.push_back(Entry("AO7", 0x33, kEnd - 86400));
  fits.entries.push_back(Entry("FO29", 0x44, kEnd + 86400));
  files::RawRecord editedAo7 = RecordNamed("AO7", 0x33);
  // Any fit whose stored bytes differ here no longer describes the record, so AO7 has no entry
  // from now on.
  editedAo7[21] = 0x34;  // its inclination changed in the editor
  files::RawRecord beaconFo29 = RecordNamed("FO29", 0x44);
  // Byte 61 is the last of the 62 and does not count in the match.
  beaconFo29[61] = 0x45;  // its beacon set in the editor: the fitted elements stay
  // The records are joined without separators, 4 times 62 bytes.
  std::string bytes;
  for (const files::RawRecord& raw : {RecordNamed("ISS", 0x11), RecordNamed("SO50", 0x22), editedAo7, beaconFo29})
    bytes.append(raw.begin(), raw.end());
  const files::ElementFile elements = files::ElementFile::FromBytes("ELEMENTS.DAT", bytes);
  ASSERT_NE(files::EntryOfRecord(fits, RecordNamed("ISS", 0x11)), nullptr);
  EXPECT_EQ(files::EntryOfRecord(fits, RecordNamed("ISS", 0x11))->record, "ISS");
  EXPECT_EQ(files::EntryOfRecord(fits, editedAo7), nullptr);
  ASSERT_NE(files::EntryOfRecord(fits, beaconFo29), nullptr);
  EXPECT_EQ(files::EntryOfRecord(fits, beaconFo29)->record, "FO29");
  // The end itself is already out of date: ISS is missing at kEnd - 1 and listed at kEnd. AO7's
  // window ended a day before kEnd, yet it is in no list because its record was edited. FO29 joins
  // at one day and SO50 at three, and the names come in the order of the records, not of their
  // ends.
  struct Case {
    std::int64_t now;
    std::vector<std::string> outOfDate;
  } cases[] = {
      {kEnd - 1, {}},
      {kEnd, {"ISS"}},
      {kEnd + 86400, {"ISS", "FO29"}},
      {kEnd + 3 * 86400, {"ISS", "SO50", "FO29"}},
  };
  for (const Case& c : cases) EXPECT_EQ(files::FitsOutOfDate(elements, fits, c.now), c.outOfDate) << c.now;

  // A fit made for a station is out of date once QTH.DAT places the station elsewhere;
  // one made for the positions alone, or without a station to judge by, is not.
  const files::FitStation greenwich{51.5f, 0.0f, 45}, moved{51.5f, 0.0f, 46};
  fits.entries[0].station = greenwich;  // ISS
  // The time is one second before kEnd, so no window has ended and only the station can put ISS in
  // the list. `moved` differs from `greenwich` in its third number alone, 46 for 45, and that is
  // enough.
  for (const auto& [station, outOfDate] :
       {std::pair{std::optional<files::FitStation>{}, std::vector<std::string>{}},
        std::pair{std::optional{greenwich}, std::vector<std::string>{}},
        std::pair{std::optional{moved}, std::vector<std::string>{"ISS"}}})
    EXPECT_EQ(files::FitsOutOfDate(elements, fits, kEnd - 1, station), outOfDate);
}

// 0.02 days is 0.48 hours, under one hour; 1.62 days is 38.88 hours, rounded to 39. Hours are
// still used at 1.62 days and whole days at 3.2, so the change lies somewhere between.
TEST(FitFile, HowLongASetThatDecaysFastHoldsInWords) {
  for (const auto& [days, words] : {std::pair{0.02, "less than an hour"}, std::pair{1.0 / 24, "about 1 hour"},
                                    std::pair{0.25, "about 6 hours"}, std::pair{1.62, "about 39 hours"},
                                    std::pair{3.2, "about 3 days"}})
    EXPECT_EQ(files::HoldingText(days), words) << days;
}

}  // namespace
