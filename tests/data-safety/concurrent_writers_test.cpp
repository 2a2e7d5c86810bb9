// Writers of ELEMENTS.DAT run at the same moment: each change must survive.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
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
