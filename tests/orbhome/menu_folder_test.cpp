// The menu in the test process, on a PC whose data folder is the test's own: the station,
// the files and the saved update it shows are those of that folder, and the update runs
// there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orbhome/element_update.h"
#include "orbhome/menu.h"
#include "screen/pc.h"
#include "tests/screen/test_frontend.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScreenRow;

// A PC that works in `folder`, with `keys` to type.
struct FolderPc {
  FolderPc(const fs::path& folder, std::string_view keys) : pc(screen::Clock::Frozen(0), SettingsFor(folder)) {
    frontend.Add(keys);
    pc.SetFrontend(&frontend);
  }
  static screen::Settings SettingsFor(const fs::path& folder) {
    screen::Settings settings;
    settings.dataFolder = folder;
    return settings;
  }
  screen_test::QueueFrontend frontend;
  screen::Pc pc;
};

TEST(MenuInAFolder, ShowsTheFoldersStationAndFiles) {
  struct Case {
    const char* name;
    const char* qth;  // nullptr: none
    bool elements;
    const char* station;
    const char* files;
  } cases[] = {
      {"empty", nullptr, false, "Station: none yet (no QTH.DAT): choose 1 to set it up",
       "Here: QTH.DAT no   MAP.DAT no   ELEMENTS.DAT no"},
      {"station", "35.68,220.23,40,\"JA1XYZ\",90,163,791,14\r\n", true, "Station: JA1XYZ   35.68 N 139.77 E",
       "Here: QTH.DAT yes   MAP.DAT no   ELEMENTS.DAT yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = test_support::FreshFolder(std::string("menu-folder-") + c.name);
    if (c.qth != nullptr) test_support::WriteFile(folder / "QTH.DAT", c.qth);
    if (c.elements) test_support::WriteFile(folder / "ELEMENTS.DAT", "");
    FolderPc run(folder, "0");
    orbhome::Menu(run.pc, folder).Run();
    const std::string screen = run.pc.TextDump();
    EXPECT_NE(ScreenRow(screen, 21).find(c.station), std::string::npos) << screen;
    EXPECT_NE(ScreenRow(screen, 22).find("Station folder: " + fs::absolute(folder).string()), std::string::npos)
        << screen;
    EXPECT_NE(ScreenRow(screen, 23).find(c.files), std::string::npos) << screen;
  }
}

// Entry 6 looks for IMPORT.TXT in the data folder and runs element-import there.
TEST(MenuInAFolder, TheUpdateRunsInTheDataFolder) {
  const fs::path programs = test_support::FreshFolder("menu-folder-programs");
  test_support::WriteFile(programs / "element-import", "#!/bin/sh\necho \"import $* in $(pwd)\"\n");
  fs::permissions(programs / "element-import", fs::perms::owner_all);
  const fs::path folder = test_support::FreshFolder("menu-folder-update");
  {
    FolderPc run(folder, "x");
    orbhome::UpdateElements(run.pc, programs / "element-import");
    EXPECT_EQ(ScreenRow(run.pc.TextDump(), 3), "No saved element update in this folder (no IMPORT.TXT).")
        << run.pc.TextDump();
  }
  test_support::WriteFile(folder / "IMPORT.TXT", "source /dev/null\n");
  FolderPc run(folder, "x");
  orbhome::UpdateElements(run.pc, programs / "element-import");
  const std::string screen = run.pc.TextDump();
  EXPECT_EQ(ScreenRow(screen, 3), "import --update in " + fs::canonical(folder).string()) << screen;
  EXPECT_EQ(ScreenRow(screen, 24), "ELEMENTS.DAT is updated. Press a key for the menu.") << screen;
}

}  // namespace
