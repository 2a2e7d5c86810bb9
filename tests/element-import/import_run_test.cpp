// element-import run in the test process on a folder of the test's own: the files it
// reads and writes are that folder's, and its settings come from the lookup it is given.
#include "element-import/import_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "files/element_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_clock.h"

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

}  // namespace
