// element-import run in the test process on a folder of the test's own: the files it
// reads and writes are that folder's, and its settings come from the lookup it is given.
#include "element-import/import_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "files/element_file.h"
#include "files/fit_file.h"
#include "files/station_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_clock.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran Import(const fs::path& folder, const std::vector<std::string>& args,
           std::map<std::string, std::string> settings = {{"ORBIT_CLOCK", test_support::kSampleSetsClock}}) {
  std::ostringstream out, err;
  const screen::SettingLookup lookup = [&settings](const char* name) -> const char* {
    const auto it = settings.find(name);
    return it == settings.end() ? nullptr : it->second.c_str();
  };
  Ran ran;
  ran.status = element_import::RunImport(args, {folder, out, err, lookup});
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

std::string SampleSets() { return (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string(); }

// A first import with --sat writes ELEMENTS.DAT and IMPORT.TXT in the folder; --update
// then finds IMPORT.TXT there.
TEST(ImportInAFolder, WritesAndReadsTheFoldersFiles) {
  const fs::path folder = test_support::FreshFolder("import-in-a-folder");
  const Ran first = Import(folder, {"--no-fit", "--sat", "ISS", "--sat", "SO-50", SampleSets()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("saved this choice in IMPORT.TXT"), std::string::npos) << first.out;
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  ASSERT_TRUE(file) << file.message;
  EXPECT_EQ(files::TrimmedName(file->ReadRaw(1)), "ISS");
  EXPECT_EQ(files::TrimmedName(file->ReadRaw(2)), "SO50");
  EXPECT_NE(test_support::ReadFile(folder / "IMPORT.TXT").find("sat SO-50"), std::string::npos);

  const Ran update = Import(folder, {"--update", "--no-fit"});
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_NE(update.out.find("the saved choice of IMPORT.TXT: 2 satellites"), std::string::npos) << update.out;
}

// The settings come from the lookup given: a clock that is no time stops the run, and a
// clock years after the sets refuses them all.
TEST(ImportInAFolder, TheSettingsComeFromTheLookup) {
  const fs::path folder = test_support::FreshFolder("import-settings");
  const Ran bad = Import(folder, {"--no-fit", SampleSets()}, {{"ORBIT_CLOCK", "soon"}});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("element-import: ORBIT_CLOCK=\"soon\"", 0), 0u) << bad.err;
  const Ran late = Import(folder, {"--no-fit", "--sat", "ISS", SampleSets()}, {{"ORBIT_CLOCK", "01-01-2031 00:00:00"}});
  EXPECT_EQ(late.status, 1) << late.out;
  EXPECT_NE(late.out.find("refused ISS"), std::string::npos) << late.out;
  EXPECT_FALSE(fs::exists(folder / "ELEMENTS.DAT") && fs::file_size(folder / "ELEMENTS.DAT") > 0);
}

// What the element editor may change in a fitted record: the beacon frequency leaves the
// fit the record's, so --update fits it again once its window has passed (the beacon
// kept); a changed element or name takes the record out of the fits, and --update says
// so and leaves it as it is.
TEST(ImportInAFolder, AnUpdateFitsAgainARecordWhoseBeaconWasSetButNotOneWhoseElementsWere) {
  const fs::path folder = test_support::FreshFolder("import-edited-fits");
  const Ran first = Import(folder, {"--no-save", "--sat", "ISS", "--sat", "SO-50", "--sat", "AO-7", SampleSets()});
  ASSERT_EQ(first.status, 0) << first.err;
  struct Edit {
    int slot;
    const char* label;
    void (*change)(files::ElementRecord&);
    bool fittedAgain;
  } edits[] = {
      {1, "the beacon set", [](files::ElementRecord& r) { r.BeaconFreq = 145.8f; }, true},
      {2, "the inclination changed", [](files::ElementRecord& r) { r.Inclination += 0.01f; }, false},
      {3, "nothing changed", [](files::ElementRecord&) {}, true},
  };
  {
    auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
    ASSERT_TRUE(file) << file.message;
    for (const Edit& e : edits) {
      files::ElementRecord record = file->Read(e.slot);
      e.change(record);
      ASSERT_TRUE(file->Write(e.slot, record));
    }
  }
  const std::string before = test_support::ReadFile(folder / "ELEMENTS.DAT");

  const Ran update = Import(folder, {"--update"}, {{"ORBIT_CLOCK", "12-08-2026 12:00:00"}});
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  ASSERT_TRUE(file) << file.message;
  const files::FitFileRead fits = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
  ASSERT_EQ(fits.error, "");
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.label);
    const std::string name = files::TrimmedName(file->ReadRaw(e.slot));
    const std::string refitted = name + ": refitted for 2026-12-08 to 12-15 from the set of ";
    const std::string edited = name + ": changed since its fit (element editor), so it is not fitted again";
    const files::FitEntry* entry = files::EntryOfRecord(fits.file, file->ReadRaw(e.slot));
    const std::string old = before.substr(static_cast<std::size_t>(e.slot - 1) * 62, 62);
    const auto raw = file->ReadRaw(e.slot);
    if (e.fittedAgain) {
      EXPECT_NE(update.out.find(refitted), std::string::npos) << update.out;
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->from, 1796688000);  // 2026-12-08 00:00 UTC
      EXPECT_NE(std::string(raw.begin(), raw.end()), old);
    } else {
      EXPECT_NE(update.out.find(edited), std::string::npos) << update.out;
      EXPECT_EQ(entry, nullptr);
      EXPECT_EQ(std::string(raw.begin(), raw.end()), old);
    }
  }
  EXPECT_EQ(file->Read(1).BeaconFreq, 145.8f);
  EXPECT_EQ(fits.file.entries.size(), 2u);
}

// An ELEMENTS.FIT that cannot be used is named and left as it is: an update that could
// only fit again writes nothing and does not claim that no fit is out of date.
TEST(ImportInAFolder, AFitFileThatCannotBeUsedIsNamedAndLeftAlone) {
  struct Case {
    const char* label;
    void (*spoil)(const fs::path& fit);
    const char* why;
  } cases[] = {
      {"a damaged line", [](const fs::path& fit) {
         std::string text = test_support::ReadFile(fit);
         text.replace(text.find("\nrms "), 5, "\nrms x");
         test_support::WriteFile(fit, text);
       }, "ELEMENTS.FIT:"},
      {"noise", [](const fs::path& fit) { test_support::WriteFile(fit, std::string(3000, '\x7f') + "\n"); },
       "ELEMENTS.FIT:1: \"\\x7F"},
      {"a folder", [](const fs::path& fit) {
         fs::remove(fit);
         fs::create_directory(fit);
       }, "ELEMENTS.FIT: cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = test_support::FreshFolder("import-spoilt-fits");
    ASSERT_EQ(Import(folder, {"--no-save", "--sat", "ISS", SampleSets()}).status, 0);
    c.spoil(folder / "ELEMENTS.FIT");
    const std::string elements = test_support::ReadFile(folder / "ELEMENTS.DAT");
    const std::string fits = fs::is_directory(folder / "ELEMENTS.FIT") ? "" : test_support::ReadFile(folder / "ELEMENTS.FIT");

    const Ran update = Import(folder, {"--update"}, {{"ORBIT_CLOCK", "12-08-2026 12:00:00"}});
    EXPECT_EQ(update.status, 1);
    EXPECT_NE(update.err.find("warning: " + (folder / c.why).string()), std::string::npos) << update.err;
    EXPECT_LT(update.err.find("ELEMENTS.FIT is left as it is"), std::string::npos) << update.err;
    EXPECT_LT(update.err.size(), 1000u) << "the warning names the file, it does not copy it";
    EXPECT_NE(update.out.find("no element set to import; nothing written"), std::string::npos) << update.out;
    EXPECT_EQ(update.out.find("no fit out of date"), std::string::npos) << update.out;
    EXPECT_EQ(test_support::ReadFile(folder / "ELEMENTS.DAT"), elements);
    if (!fits.empty()) {
      EXPECT_EQ(test_support::ReadFile(folder / "ELEMENTS.FIT"), fits);
    }
  }
}

void PutStation(const fs::path& folder, float latitude) {
  files::StationParameters station = test_support::GreenwichStation();
  station.StationLat = latitude;
  ASSERT_TRUE(files::WriteStationFile((folder / "QTH.DAT").string(), station));
}

const files::FitEntry* EntryNamed(const files::FitFile& fits, const std::string& record) {
  for (const files::FitEntry& e : fits.entries)
    if (e.record == record) return &e;
  return nullptr;
}

// With QTH.DAT the fit is made for the station's rises and sets too, and ELEMENTS.FIT
// notes the station; once QTH.DAT places it elsewhere, --update fits again what was
// fitted for it, as an import there would, and leaves the rest (a geostationary
// satellite, which neither rises nor sets, was fitted as for anywhere).
TEST(ImportInAFolder, AFitForTheStationIsMadeAgainOnceTheStationHasMoved) {
  const fs::path folder = test_support::FreshFolder("import-station-fits");
  PutStation(folder, 51.5f);
  const Ran first = Import(folder, {"--no-save", "--sat", "ISS", "--sat", "43700", SampleSets()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("ISS: fitted for 2026-11-30 to 12-07, "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(" rises and sets over the station "), std::string::npos) << first.out;
  files::FitFileRead fits = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
  ASSERT_NE(EntryNamed(fits.file, "ISS"), nullptr);
  ASSERT_NE(EntryNamed(fits.file, "ESHAIL2"), nullptr);
  EXPECT_EQ(EntryNamed(fits.file, "ISS")->station, (files::FitStation{51.5f, 0.0f, 45}));
  EXPECT_FALSE(EntryNamed(fits.file, "ESHAIL2")->station.has_value());
  const std::string eshail = test_support::ReadFile(folder / "ELEMENTS.DAT").substr(62, 62);

  // The same station the next day: nothing to fit again.
  const std::map<std::string, std::string> nextDay{{"ORBIT_CLOCK", "12-01-2026 10:00:00"}};
  const Ran same = Import(folder, {"--update"}, nextDay);
  EXPECT_NE(same.out.find("no fit out of date; nothing written"), std::string::npos) << same.out;

  PutStation(folder, 48.0f);
  const Ran moved = Import(folder, {"--update"}, nextDay);
  EXPECT_NE(moved.out.find("ISS: refitted for 2026-12-01 to 12-08 from the set of 11-25, "), std::string::npos)
      << moved.out;
  EXPECT_NE(moved.out.find("(the station has moved since its fit)"), std::string::npos) << moved.out;
  EXPECT_EQ(moved.out.find("ESHAIL2: refitted"), std::string::npos) << moved.out;
  fits = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
  ASSERT_NE(EntryNamed(fits.file, "ISS"), nullptr);
  EXPECT_EQ(EntryNamed(fits.file, "ISS")->station, (files::FitStation{48.0f, 0.0f, 45}));
  const std::string elements = test_support::ReadFile(folder / "ELEMENTS.DAT");
  EXPECT_EQ(elements.substr(62, 62), eshail);

  // What an import at the new station gives that day.
  const fs::path there = test_support::FreshFolder("import-station-there");
  PutStation(there, 48.0f);
  ASSERT_EQ(Import(there, {"--no-save", "--sat", "ISS", SampleSets()}, nextDay).status, 0);
  EXPECT_EQ(elements.substr(0, 62), test_support::ReadFile(there / "ELEMENTS.DAT").substr(0, 62));

  // Without QTH.DAT there is no station to have moved.
  fs::remove(folder / "QTH.DAT");
  const Ran none = Import(folder, {"--update"}, nextDay);
  EXPECT_NE(none.out.find("no fit out of date; nothing written"), std::string::npos) << none.out;
}

// The fit's choices of the import that made IMPORT.TXT hold for the updates after it.
TEST(ImportInAFolder, TheSavedUpdateKeepsTheFitsChoices) {
  struct Case {
    std::vector<std::string> option;
    const char* line;
    // ELEMENTS.FIT's entry for ISS after an update a week later: none, or its days and
    // whether it was fitted for the station.
    bool entry;
    int days;
    bool forStation;
  } cases[] = {
      {{}, nullptr, true, 7, true},
      {{"--fit-days", "14"}, "fit-days 14", true, 14, true},
      {{"--fit-everywhere"}, "fit-everywhere", true, 7, false},
      {{"--no-fit"}, "no-fit", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "no choice");
    const fs::path folder = test_support::FreshFolder("import-fit-choices");
    PutStation(folder, 51.5f);
    std::vector<std::string> args{"--sat", "ISS"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    args.push_back(SampleSets());
    ASSERT_EQ(Import(folder, args).status, 0);
    const std::string saved = test_support::ReadFile(folder / "IMPORT.TXT");
    for (const char* line : {"fit-days", "fit-everywhere", "no-fit"})
      EXPECT_EQ(saved.find(std::string("\n") + line) != std::string::npos,
                c.line != nullptr && std::string(c.line).rfind(line, 0) == 0)
          << line << "\n" << saved;
    if (c.line) {
      EXPECT_NE(saved.find(std::string("\n") + c.line + "\n"), std::string::npos) << saved;
    }

    const Ran update = Import(folder, {"--update"}, {{"ORBIT_CLOCK", "12-07-2026 12:00:00"}});
    ASSERT_EQ(update.status, 0) << update.err;
    EXPECT_NE(update.out.find("the saved choice of IMPORT.TXT: 1 satellite\n"), std::string::npos) << update.out;
    const files::FitFileRead fits = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
    const files::FitEntry* iss = EntryNamed(fits.file, "ISS");
    ASSERT_EQ(iss != nullptr, c.entry) << update.out;
    if (iss == nullptr) continue;
    EXPECT_EQ(iss->from, 1796601600);  // 2026-12-07 00:00 UTC
    EXPECT_EQ(iss->to - iss->from, c.days * 86400);
    EXPECT_EQ(iss->station.has_value(), c.forStation);
  }
}

// A high eccentric orbit far out (AO10: 699 minutes, e 0.60) is fitted for three days
// unless --fit-days says otherwise, a low one (ISS) for seven; an update once those
// three days have passed fits it again for three more.
TEST(ImportInAFolder, AHighEccentricOrbitIsFittedForThreeDays) {
  constexpr std::int64_t kClockDay = 1795996800;  // 2026-11-30 00:00 UTC
  struct Case {
    std::vector<std::string> option;
    int ao10Days, issDays;
  } cases[] = {{{}, 3, 7}, {{"--fit-days", "7"}, 7, 7}, {{"--fit-days", "5"}, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.empty() ? "no choice" : c.option[1]);
    const fs::path folder = test_support::FreshFolder("import-high-eccentric");
    PutStation(folder, 51.5f);
    std::vector<std::string> args{"--sat", "AO-10", "--sat", "ISS"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    args.push_back(SampleSets());
    const Ran first = Import(folder, args);
    ASSERT_EQ(first.status, 0) << first.err;
    const files::FitFileRead fits = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
    for (const auto& [name, days] : {std::pair{"AO10", c.ao10Days}, std::pair{"ISS", c.issDays}}) {
      const files::FitEntry* entry = EntryNamed(fits.file, name);
      ASSERT_NE(entry, nullptr) << name << "\n" << first.out;
      EXPECT_EQ(entry->days, days) << name;
      EXPECT_EQ(entry->from, kClockDay) << name;
      EXPECT_EQ(entry->to - entry->from, days * 86400) << name;
    }
    if (!c.option.empty()) continue;

    const Ran update = Import(folder, {"--update"}, {{"ORBIT_CLOCK", "12-03-2026 12:00:00"}});
    ASSERT_EQ(update.status, 0) << update.err;
    EXPECT_NE(update.out.find("AO10: fitted for 2026-12-03 to 12-06, "), std::string::npos) << update.out;
    const files::FitFileRead after = files::ReadFitFile((folder / "ELEMENTS.FIT").string());
    const files::FitEntry* ao10 = EntryNamed(after.file, "AO10");
    ASSERT_NE(ao10, nullptr) << update.out;
    EXPECT_EQ(ao10->days, 3);
    EXPECT_EQ(ao10->from, kClockDay + 3 * 86400);
    EXPECT_EQ(ao10->to - ao10->from, 3 * 86400);
  }
}

}  // namespace
