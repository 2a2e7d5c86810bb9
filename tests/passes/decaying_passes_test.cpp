// The passes of a satellite whose elements decay fast are marked: two sets about to
// re-enter and the ISS, imported by the real element-import (which keeps ELEMENTS.FIT),
// listed by the real passes in its three forms.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "files/station_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

constexpr const char* kClock = "11-30-2026 12:00:00";

// Runs a shell command in `dir` at the clock; its standard output.
std::string Run(const fs::path& dir, const std::string& command) {
  const test_support::ShellRun run =
      test_support::RunShell("cd '" + dir.string() + "' && ORBIT_CLOCK='" + kClock + "' " + command + " 2>/dev/null");
  EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
  return run.output;
}

fs::path DecayingFolder(const std::string& name) {
  const fs::path dir = test_support::FreshFolder(name);
  EXPECT_TRUE(files::WriteStationFile((dir / "QTH.DAT").string(), test_support::GreenwichStation()).ok);
  const std::string sets = (fs::path(SUITE_SOURCE_DIR) / "tests/element-import/fixtures/reentering.tle").string();
  const std::string sample = (fs::path(SUITE_SOURCE_DIR) / "data/amateur-sample.tle").string();
  Run(dir, std::string("'") + IMPORT_BINARY + "' --no-save '" + sets + "'");
  Run(dir, std::string("'") + IMPORT_BINARY + "' --no-save --sat ISS '" + sample + "'");
  return dir;
}

std::string Passes(const fs::path& dir, const std::string& args) {
  return Run(dir, std::string("'") + PASSES_BINARY + "' --days 1 " + args);
}

TEST(DecayingPasses, ThePassesOfASetThatDecaysFastAreMarkedInEachForm) {
  const fs::path dir = DecayingFolder("decaying-passes");
  // Text: each pass line of the two says so, and a line after the list how long they hold.
  std::istringstream text(Passes(dir, ""));
  int marked = 0, iss = 0;
  std::string notes;
  for (std::string line; std::getline(text, line);) {
    const bool decaying = line.rfind("MESAT1 ", 0) == 0 || line.rfind("RTUMIREA1 ", 0) == 0;
    const bool mark = line.size() > 13 && line.compare(line.size() - 13, 13, "  decays fast") == 0;
    if (line.find(" decays fast: ") != std::string::npos) {
      notes += line + "\n";
      continue;
    }
    if (decaying) {
      EXPECT_TRUE(mark) << line;
      ++marked;
    }
    if (line.rfind("ISS ", 0) == 0) {
      EXPECT_FALSE(mark) << line;
      ++iss;
    }
  }
  EXPECT_GT(marked, 2);
  EXPECT_GT(iss, 2);
  for (const char* name : {"MESAT1", "RTUMIREA1"})
    EXPECT_NE(notes.find(std::string(name) + " decays fast: its elements hold within 50 km for about "), std::string::npos)
        << notes;
  EXPECT_NE(notes.find(" hours from 2026-11-30 00:00:00; update them daily"), std::string::npos) << notes;

  // CSV: a last column, there because the list holds such a satellite.
  std::istringstream csv(Passes(dir, "--format csv"));
  std::string header;
  std::getline(csv, header);
  ASSERT_EQ(header.substr(header.size() - 12), ",decays_fast") << header;
  for (std::string row; std::getline(csv, row);) {
    const bool decaying = row.rfind("MESAT1,", 0) == 0 || row.rfind("RTUMIREA1,", 0) == 0;
    EXPECT_EQ(row.substr(row.rfind(',') + 1), decaying ? "yes" : "no") << row;
  }

  // JSON: the key on their passes only.
  const nlohmann::json passes = nlohmann::json::parse(Passes(dir, "--format json"));
  ASSERT_GT(passes.size(), 5u);
  for (const auto& p : passes) {
    const std::string name = p.at("satellite");
    if (name == "ISS") EXPECT_FALSE(p.contains("decays_fast")) << p.dump();
    else EXPECT_EQ(p.at("decays_fast"), true) << p.dump();
  }
}

// The pass screen has no column left for the mark: its second row names them.
TEST(DecayingPasses, ThePassScreenNamesTheSatellitesThatDecayFast) {
  const fs::path dir = DecayingFolder("decaying-pass-screen");
  test_support::WriteFile(dir / "keys.txt", "0");
  ::Run(dir, std::string("ORBIT_MENU=none '") + PASSES_BINARY + "' --screen --keys keys.txt --screen-dump screen.txt");
  const std::string screen = ReadFile(dir / "screen.txt");
  EXPECT_EQ(test_support::ScreenRow(screen, 2), "MESAT1, RTUMIREA1 DECAY FAST (ROUGH PASSES)") << screen;
  // Without them the row is as it was: empty.
  std::string elements = ReadFile(dir / "ELEMENTS.DAT");
  for (std::size_t slot = 0; slot < 2; ++slot) elements[slot * 62 + 21] ^= 1;
  test_support::WriteFile(dir / "ELEMENTS.DAT", elements);
  ::Run(dir, std::string("ORBIT_MENU=none '") + PASSES_BINARY + "' --screen --keys keys.txt --screen-dump screen.txt");
  EXPECT_EQ(test_support::ScreenRow(ReadFile(dir / "screen.txt"), 2), "");
}

// A record whose elements were edited since its fit has no fit any more: nothing is
// marked, and the CSV is as it always was. A beacon set in the editor keeps the fit.
TEST(DecayingPasses, ARecordEditedSinceItsFitIsNotMarked) {
  struct Case {
    const char* label;
    std::size_t byte;  // of each of the two records
    bool marked;
  } cases[] = {
      {"inclination edited", 21, false},
      {"beacon set", 61, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path dir = DecayingFolder("decaying-passes-edited");
    std::string elements = ReadFile(dir / "ELEMENTS.DAT");
    for (std::size_t slot = 0; slot < 2; ++slot) elements[slot * 62 + c.byte] ^= 1;
    test_support::WriteFile(dir / "ELEMENTS.DAT", elements);
    const std::string text = Passes(dir, "");
    EXPECT_EQ(text.find("decays fast") != std::string::npos, c.marked) << text;
    std::istringstream csv(Passes(dir, "--format csv"));
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header.find("decays_fast") != std::string::npos, c.marked) << header;
  }
}

}  // namespace
