// A station folder that others may write (a club's shared folder): a symbolic link put
// there at a data file's name by another user, pointing to a file of the running user
// elsewhere (here standing for the password database, as root), makes no program write
// that file; neither does a link to a file that is not there. Each writer names the link
// and leaves every file as it was. Other users' links can only be made by root, so the
// test runs as root (the saves' own test covers ordinary users too).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/station_file.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4321;

TEST(ForeignLink, NoWriterFollowsALinkOutOfTheFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link can only be made by root";
  const std::string sets = (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string();
  const std::string qth = files::StationFileText(test_support::GreenwichStation());
  struct Case {
    const char* what;
    std::string binary;
    std::vector<std::string> args;
    std::string keys;        // a key script, when the program runs headless
    std::string link;        // the data file's name in the station folder
    bool othersLink;         // the link belongs to another user; else it points nowhere
    std::string extraFile;   // a file the program needs in the folder
    std::string extraBytes;
  } cases[] = {
      {"element-import into ELEMENTS.DAT", IMPORT_BINARY, {"--sat", "ISS", sets}, "", "ELEMENTS.DAT", true, "", ""},
      {"station-setup into QTH.DAT", STATION_SETUP_BINARY,
       {"--lat", "51.5N", "--lon", "0E", "--height", "45", "--call", "G0ABC"}, "", "QTH.DAT", true, "LATLONG.DAT",
       test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT")},
      {"station-setup through a dangling link", STATION_SETUP_BINARY,
       {"--lat", "51.5N", "--lon", "0E", "--height", "45", "--call", "G0ABC"}, "", "MAP.DAT", false, "LATLONG.DAT",
       test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_support::FreshFolder(std::string("foreign-link/") + c.what);
    const fs::path station = dir / "station";
    const fs::path elsewhere = dir / "etc";
    fs::create_directories(station);
    fs::create_directories(elsewhere);
    const fs::path precious = elsewhere / (c.othersLink ? "passwd" : "absent");
    if (c.othersLink) test_support::WriteFile(precious, "root:x:0:0:root:/root:/bin/bash\n");
    if (c.link != "QTH.DAT") test_support::WriteFile(station / "QTH.DAT", qth);
    if (!c.extraFile.empty()) test_support::WriteFile(station / c.extraFile, c.extraBytes);
    const fs::path link = station / c.link;
    fs::create_symlink(precious, link);
    if (c.othersLink) {
      ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    }
    const auto before = test_support::FolderFiles(station);

    const int status = data_safety::WaitExit(data_safety::Spawn(c.binary, c.args, station, dir / "out"));
    const std::string said = test_support::ReadFile(dir / "out");
    EXPECT_NE(status, 0) << said;
    EXPECT_NE(said.find(c.link + ": cannot be written: it is a symbolic link to " + precious.string()),
              std::string::npos)
        << said;
    if (c.othersLink) {
      EXPECT_EQ(test_support::ReadFile(precious), "root:x:0:0:root:/root:/bin/bash\n");
    } else {
      EXPECT_FALSE(fs::exists(precious)) << "a file was created through the link";
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test_support::FolderFiles(station), before);
    fs::remove_all(dir);
  }
}

// Text without its blanks and line ends: a message as it reads, wherever the screen
// broke its lines.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

// ELEMENTS.DAT is created empty when it is missing, but never through a link: the
// programs that read it name a link that leads nowhere instead, and nothing is created
// where it points, whoever made the link.
TEST(ForeignLink, NoReaderCreatesTheElementFileThroughALink) {
  const std::string qth = files::StationFileText(test_support::GreenwichStation());
  const std::vector<bool> owners = geteuid() == 0 ? std::vector<bool>{false, true} : std::vector<bool>{false};
  for (const char* binary : {PREDICTOR_BINARY, TRACKER_BINARY, EDITOR_BINARY}) {
    for (const bool othersLink : owners) {
      SCOPED_TRACE(std::string(binary) + (othersLink ? ", another user's link" : ", the user's own link"));
      const fs::path dir = test_support::FreshFolder("foreign-link/reader");
      const fs::path station = dir / "station";
      fs::create_directories(station);
      fs::create_directories(dir / "etc");
      test_support::WriteFile(station / "QTH.DAT", qth);
      const fs::path nowhere = dir / "etc" / "nologin";
      fs::create_symlink(nowhere, station / "ELEMENTS.DAT");
      if (othersLink) {
        ASSERT_EQ(lchown((station / "ELEMENTS.DAT").c_str(), kOtherUser, kOtherUser), 0);
      }

      const test_support::Run run = test_support::RunHeadless(binary, station, "");
      EXPECT_FALSE(fs::exists(nowhere)) << "a file was created through the link";
      EXPECT_TRUE(fs::is_symlink(station / "ELEMENTS.DAT"));
      EXPECT_NE(WithoutBlanks(run.screen).find(WithoutBlanks("ELEMENTS.DAT: cannot be written: it is a symbolic link to " +
                                                             nowhere.string() + ", which does not exist")),
                std::string::npos)
          << run.screen;
      fs::remove_all(dir);
    }
  }
}

}  // namespace
