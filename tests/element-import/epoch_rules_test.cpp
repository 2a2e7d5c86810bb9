// The epoch rules of element-import: a newer set is never replaced by an older one, a
// set more than 30 days old is warned about, one the predictor would refuse is refused
// (with the rule named); --force imports what the rules keep out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "element-import/epoch_rules.h"
#include "files/element_file.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using element_import::EpochAllows;
using element_import::EpochPolicy;

// 2026-12-01 10:00:00 UTC.
constexpr std::int64_t kNow = 1796119200;

elements::PublishedSet SetAt(int year, double day) {
  elements::PublishedSet set;
  set.name = "ISS (ZARYA)";
  set.epochYear = year;
  set.epochDay = day;
  return set;
}

files::ElementRecord StoredAt(float year, double day) {
  files::ElementRecord record;
  record.EpochYear = year;
  record.EpochDay = day;
  return record;
}

TEST(EpochRules, Table) {
  struct Case {
    const char* name;
    int year;
    double day;
    bool replacing;  // a record of the same name is in the file, of epoch 26/320
    bool force;
    bool allowed;
    const char* says;  // a part of the log, or "" for no line at all
  };
  for (const Case c : {
           Case{"fresh, new slot", 26, 330.5, false, false, true, ""},
           Case{"fresh, newer than the file", 26, 330.5, true, false, true, ""},
           Case{"equal to the file", 26, 320.0, true, false, true, ""},
           Case{"older than the file", 26, 310.0, true, false, false,
                "kept ISS: the set in the file (epoch 26320.00000000) is newer than the one read (epoch 26310.00000000)"},
           Case{"older than the file, forced", 26, 310.0, true, true, true, "imported because of --force"},
           // 30 days to the hour is not yet stale; 40 days is.
           Case{"30 days old", 26, 305.0 + 10.0 / 24, false, false, true, ""},
           Case{"40 days old", 26, 295.5, false, false, true, "warning: ISS: epoch 26295.50000000 is 39 days old"},
           // The preceding year is taken (stale), the one before it refused.
           Case{"last year", 25, 360.0, false, false, true, "days old"},
           Case{"two years ago", 24, 360.0, false, false, false,
                "refused ISS: epoch 24360.00000000 is from 2024; the predictor and the tracker take only element "
                "sets from the current or the preceding year (2025 or 2026); --force imports it anyway"},
           Case{"two years ago, forced", 24, 360.0, false, true, true, "imported because of --force"},
           Case{"last century", 99, 100.0, false, false, false, "is from 1999"},
       }) {
    std::vector<std::string> log;
    const files::ElementRecord stored = StoredAt(26, 320.0);
    const bool allowed = EpochAllows(SetAt(c.year, c.day), "ISS", c.replacing ? &stored : nullptr,
                                     EpochPolicy{kNow, c.force}, log);
    EXPECT_EQ(allowed, c.allowed) << c.name;
    std::string all;
    for (const auto& line : log) all += line + "\n";
    if (std::string(c.says).empty())
      EXPECT_EQ(all, "") << c.name;
    else
      EXPECT_NE(all.find(c.says), std::string::npos) << c.name << "\n" << all;
  }
}

using Cli = test_support::ShellRun;

Cli RunImport(const fs::path& folder, const std::string& args, const std::string& clock) {
  const std::string command = "cd '" + folder.string() + "' && ORBIT_CLOCK='" + clock + "' '" + IMPORT_BINARY +
                              "' --no-save " + args + " </dev/null 2>&1";
  return test_support::RunShell(command);
}

// Through the program: ISS of day 329 in the file, then an older ISS (day 300) offered.
TEST(EpochRulesProgram, AnOlderSetKeepsTheNewerUnlessForced) {
  const fs::path folder = test_support::FreshFolder("epoch-older");
  const std::string sample = test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "data/amateur-sample.tle");
  const std::string iss = sample.substr(0, sample.find("SAUDISAT"));
  test_support::WriteFile(folder / "new.tle", iss);
  // The same set moved back to day 300, with the checksum of line 1 made right again.
  std::string old = iss;
  const std::size_t at = old.find("26329.13827942");
  ASSERT_NE(at, std::string::npos);
  old.replace(at, 14, "26300.13827942");
  const std::size_t line1 = old.find("1 25544U");
  int sum = 0;
  for (std::size_t i = line1; i < line1 + 68; ++i) {
    const char ch = old[i];
    if (ch >= '0' && ch <= '9') sum += ch - '0';
    if (ch == '-') sum += 1;
  }
  old[line1 + 68] = static_cast<char>('0' + sum % 10);
  test_support::WriteFile(folder / "old.tle", old);

  ASSERT_EQ(RunImport(folder, "new.tle", "12-01-2026 10:00:00").status, 0);
  const std::string newer = test_support::ReadFile(folder / "ELEMENTS.DAT");

  const Cli kept = RunImport(folder, "old.tle", "12-01-2026 10:00:00");
  EXPECT_EQ(kept.status, 1) << kept.output;
  EXPECT_NE(kept.output.find("kept ISS: the set in the file (epoch 26329.13827942) is newer"), std::string::npos)
      << kept.output;
  EXPECT_EQ(test_support::ReadFile(folder / "ELEMENTS.DAT"), newer);

  const Cli forced = RunImport(folder, "--force old.tle", "12-01-2026 10:00:00");
  EXPECT_EQ(forced.status, 0) << forced.output;
  auto file = files::ElementFile::Open((folder / "ELEMENTS.DAT").string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Read(1).EpochDay, 300.13827942);
}

TEST(EpochRulesProgram, ASetThePredictorWouldRefuseIsRefusedUnlessForced) {
  const fs::path folder = test_support::FreshFolder("epoch-refused");
  const std::string sample = (fs::path(SUITE_SOURCE_DIR) / "data/amateur-sample.tle").string();
  // In 2028 the sets of November 2026 are from the year before the preceding one.
  const Cli refused = RunImport(folder, "--sat ISS '" + sample + "'", "03-01-2028 00:00:00");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("refused ISS: epoch 26329.13827942 is from 2026; the predictor and the tracker take "
                                "only element sets from the current or the preceding year (2027 or 2028)"),
            std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(folder / "ELEMENTS.DAT") && fs::file_size(folder / "ELEMENTS.DAT") > 0);

  const Cli forced = RunImport(folder, "--force --sat ISS '" + sample + "'", "03-01-2028 00:00:00");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(fs::file_size(folder / "ELEMENTS.DAT"), 62u);

  // In 2027 the same set is taken, with the warning for its age.
  const fs::path later = test_support::FreshFolder("epoch-stale");
  const Cli stale = RunImport(later, "--sat ISS '" + sample + "'", "02-01-2027 00:00:00");
  EXPECT_EQ(stale.status, 0) << stale.output;
  EXPECT_NE(stale.output.find("warning: ISS: epoch 26329.13827942 is 67 days old"), std::string::npos)
      << stale.output;
}

}  // namespace
