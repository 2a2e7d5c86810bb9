// A station folder that others may write: another user's link at a data file's name
// leads into a folder of theirs inside the station folder, to a file of the running
// user there (the user's own data file, moved), which may be written. Another process
// meanwhile swaps that folder, again and again, with a link to a folder elsewhere that
// holds a file of the same name (standing for the password database). However the
// swaps fall between a program's check of the link and its write, no program writes
// the file elsewhere: each run writes the file in the station folder or refuses,
// naming the link. Other users' links can only be made by root, so the test runs as
// root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/station_file.h"
#include "tests/data-safety/spawn.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4321;
constexpr int kRuns = 200;  // without the folder check, a write got out within 60 runs

// Exchanges the names `a` and `b` until killed.
pid_t StartSwapping(const fs::path& a, const fs::path& b) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) {
      if (syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) _exit(1);
    }
  }
  return pid;
}

TEST(SwappedFolder, NoWriteFollowsAFolderSwappedForALink) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link can only be made by root";
  const std::string sets = (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string();
  const std::string precious = "root:x:0:0:root:/root:/bin/bash\n";
  struct Case {
    const char* what;
    std::string binary;
    std::vector<std::string> args;
    std::string keys;  // a key script, when the program runs headless
    std::string link;  // the data file's name in the station folder
  } cases[] = {
      {"element-import saving ELEMENTS.DAT", IMPORT_BINARY, {"--force", "--sat", "ISS", sets}, "", "ELEMENTS.DAT"},
      // A table of ten minutes of ISS, printed: appended to the printer file.
      {"the predictor printing into LPT1.TXT", PREDICTOR_BINARY, {}, "2026\n11\n30\n12\n0\n0\n10\n1\nP1\n0\n<Idle 1000000>x",
       "LPT1.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_support::FreshFolder(std::string("swapped-folder/") + c.what);
    const fs::path station = dir / "station";
    const fs::path elsewhere = dir / "etc";
    fs::create_directories(station / "theirs");
    fs::create_directories(elsewhere);
    ASSERT_EQ(chmod(station.c_str(), 0777), 0);
    test_support::WriteFile(elsewhere / "passwd", precious);
    struct stat before {};
    ASSERT_EQ(stat((elsewhere / "passwd").c_str(), &before), 0);
    test_support::WriteFile(station / "theirs" / "passwd", "");
    test_support::WriteFile(station / "QTH.DAT", files::StationFileText(test_support::GreenwichStation()));
    if (c.link != "ELEMENTS.DAT") {
      ASSERT_EQ(data_safety::WaitExit(data_safety::Spawn(IMPORT_BINARY, {"--sat", "ISS", sets}, station, dir / "out")),
                0)
          << test_support::ReadFile(dir / "out");
    }
    if (!c.keys.empty()) test_support::WriteFile(dir / "keys", c.keys);
    fs::create_symlink("theirs/passwd", station / c.link);
    fs::create_symlink(elsewhere, station / "swap");
    for (const char* name : {"theirs", "swap"}) ASSERT_EQ(lchown((station / name).c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(lchown((station / c.link).c_str(), kOtherUser, kOtherUser), 0);

    std::vector<std::string> args = c.args;
    if (!c.keys.empty()) args.insert(args.end(), {"--keys", (dir / "keys").string()});
    const pid_t swapper = StartSwapping(station / "theirs", station / "swap");
    ASSERT_GT(swapper, 0);
    for (int run = 0; run < kRuns; ++run) {
      const int status = data_safety::WaitExit(data_safety::Spawn(c.binary, args, station, dir / "out"));
      const std::string said = test_support::ReadFile(dir / "out");
      EXPECT_LT(status, 128) << said;
      if (test_support::ReadFile(elsewhere / "passwd") != precious) {
        ADD_FAILURE() << "run " << run << " wrote the file elsewhere:\n" << said;
        break;
      }
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    struct stat after {};
    ASSERT_EQ(stat((elsewhere / "passwd").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file elsewhere was replaced";
    EXPECT_EQ(test_support::ReadFile(elsewhere / "passwd"), precious);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1)
        << "a file was left beside the file elsewhere";
    EXPECT_TRUE(fs::is_symlink(station / c.link));
    fs::remove_all(dir);
  }
}

}  // namespace
