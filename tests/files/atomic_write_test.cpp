#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "files/replace_file.h"
#include "files/status.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_support::FreshFolder("replace-file"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, CreatesAndReplacesWholeFilesLeavingNoTemporaryFile) {
  std::string path = (dir_ / "QTH.DAT").string();
  ASSERT_TRUE(files::ReplaceFileAtomically(path, std::string("first\0line", 10)));
  EXPECT_EQ(test_support::ReadFile(path), std::string("first\0line", 10));
  ASSERT_TRUE(files::ReplaceFileAtomically(path, "2"));
  EXPECT_EQ(test_support::ReadFile(path), "2");
  ASSERT_TRUE(files::ReplaceFileAtomically(path, ""));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, KeepsThePermissionsOfTheFileReplaced) {
  std::string path = (dir_ / "MAP.DAT").string();
  test_support::WriteFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(files::ReplaceFileAtomically(path, "new"));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplaceFileTest, FailuresNameTheFileAndTheReason) {
  std::string missing = (dir_ / "no-such-folder" / "QTH.DAT").string();
  files::Status s = files::ReplaceFileAtomically(missing, "x");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message, missing + ": cannot be written: No such file or directory");
  // A folder standing where the file should be: the rename fails, the temporary goes.
  fs::path folder = dir_ / "ELEMENTS.DAT";
  fs::create_directories(folder / "inside");
  s = files::ReplaceFileAtomically(folder.string(), "x");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message.rfind(folder.string() + ": cannot be replaced: ", 0), 0u) << s.message;
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class SaveTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_support::FreshFolder("save-target"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A symbolic link at the data file's name: the file it points to is replaced and the
// link stays a link, through a chain of links, relative or absolute.
TEST_F(SaveTargetTest, ALinkedFileIsReplacedWhereItIs) {
  fs::create_directories(dir_ / "shared");
  test_support::WriteFile(dir_ / "shared" / "ELEMENTS.DAT", "old");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name, target
    std::string target;                                     // the file that gets the content
  } cases[] = {
      {"relative link", {{"A.DAT", "shared/ELEMENTS.DAT"}}, "shared/ELEMENTS.DAT"},
      {"absolute link", {{"B.DAT", At("shared/ELEMENTS.DAT")}}, "shared/ELEMENTS.DAT"},
      {"chain of links", {{"C2.DAT", "shared/ELEMENTS.DAT"}, {"C.DAT", "C2.DAT"}}, "shared/ELEMENTS.DAT"},
      {"link into a folder of links", {{"D.DAT", "shared/../shared/ELEMENTS.DAT"}}, "shared/ELEMENTS.DAT"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, dir_ / link);
    const std::string path = At(c.links.back().first);
    const std::string content = "new " + std::to_string(++n);
    ASSERT_TRUE(files::ReplaceFileAtomically(path, content));
    EXPECT_EQ(test_support::ReadFile(dir_ / c.target), content);
    for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir_ / link.first)) << link.first;
    EXPECT_EQ(test_support::ReadFile(path), content);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), fs::directory_iterator()), 1);
}

// Where a link may lead a save, as the user who owns the station folder and (when the
// tests run as root) as an ordinary user: a station folder that others may write must
// not let them make the running user replace a file elsewhere. `other` is a user that
// is not the one saving.
TEST_F(SaveTargetTest, ALinkLeadsASaveOnlyToTheUsersOwnFile) {
  const bool root = geteuid() == 0;
  std::vector<uid_t> savers = {geteuid()};
  if (root) savers.push_back(65534);
  struct Case {
    const char* what;
    const char* target;  // relative to the test folder
    bool linkOfOther;    // the link belongs to another user
    bool fileOfOther;    // the file belongs to another user
    bool needsRoot;      // other users' files and links can only be made by root
    const char* refusal;  // empty: saved
  } cases[] = {
      {"the user's own link to the user's file elsewhere", "elsewhere/OWN.DAT", false, false, false, ""},
      {"a link to a file that does not exist", "elsewhere/NEW.DAT", false, false, false,
       "which does not exist; no file is created through a link"},
      {"a link to another user's file", "elsewhere/OTHER.DAT", false, true, true, "a file of another user"},
      {"another user's link to the user's file elsewhere", "elsewhere/OWN.DAT", true, false, true,
       "outside the folder"},
      {"another user's link to the user's file in the folder", "station/shared/OWN.DAT", true, false, true, ""},
  };
  for (const uid_t saver : savers) {
    const uid_t other = saver == 0 ? 4321 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", saved by uid " + std::to_string(saver));
      if (c.needsRoot && !root) continue;
      fs::remove_all(dir_);
      fs::create_directories(dir_ / "station" / "shared");
      fs::create_directories(dir_ / "elsewhere");
      for (const char* folder : {"", "station", "station/shared", "elsewhere"})
        ASSERT_EQ(chmod((dir_ / folder).c_str(), 0777), 0);
      const fs::path target = dir_ / c.target;
      if (std::string(c.target).find("NEW") == std::string::npos) {
        test_support::WriteFile(target, "old");
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
        if (root) {
          ASSERT_EQ(chown(target.c_str(), c.fileOfOther ? other : saver, 0), 0);
        }
      }
      const fs::path link = dir_ / "station" / "ELEMENTS.DAT";
      fs::create_symlink(target, link);
      if (root) {
        ASSERT_EQ(lchown(link.c_str(), c.linkOfOther ? other : saver, 0), 0);
      }

      int report[2];
      ASSERT_EQ(pipe(report), 0);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(report[0]);
        if (saver != geteuid() && (setgid(65534) != 0 || setuid(saver) != 0)) _exit(2);
        const files::Status s = files::ReplaceFileAtomically(link.string(), "new");
        const std::string said = s ? "saved" : s.message;
        _exit(write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 3);
      }
      close(report[1]);
      std::string said;
      char buf[512];
      for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
      close(report[0]);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      if (*c.refusal == '\0') {
        EXPECT_EQ(said, "saved");
        EXPECT_EQ(test_support::ReadFile(target), "new");
      } else {
        EXPECT_EQ(said.rfind(link.string() + ": cannot be written: it is a symbolic link to ", 0), 0u) << said;
        EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
        if (fs::exists(target)) {
          EXPECT_EQ(test_support::ReadFile(target), "old");
        }
        EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "NEW.DAT"));
      }
      EXPECT_TRUE(fs::is_symlink(link));
    }
  }
}

// Owner, group and mode are those of the file replaced (the owner only where the
// running user may give it: as root, the file is given to another user first).
TEST_F(SaveTargetTest, OwnerGroupAndModeAreKept) {
  const std::string path = At("QTH.DAT");
  test_support::WriteFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  struct stat before {};
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  }
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_TRUE(files::ReplaceFileAtomically(path, "new"));
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// A hard link: the name saved gets the new file; the other name keeps the old one.
TEST_F(SaveTargetTest, AHardLinkKeepsTheOldContent) {
  test_support::WriteFile(dir_ / "MAP.DAT", "old");
  fs::create_hard_link(dir_ / "MAP.DAT", dir_ / "COPY.DAT");
  ASSERT_TRUE(files::ReplaceFileAtomically(At("MAP.DAT"), "new"));
  EXPECT_EQ(test_support::ReadFile(dir_ / "MAP.DAT"), "new");
  EXPECT_EQ(test_support::ReadFile(dir_ / "COPY.DAT"), "old");
}

// What is not a regular file is never replaced by one.
TEST_F(SaveTargetTest, AFifoOrADeviceIsRefused) {
  ASSERT_EQ(mkfifo(At("FIFO.DAT").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir_ / "NULL.DAT");
  for (const auto& [name, kind] : {std::pair<std::string, std::string>{"FIFO.DAT", "a FIFO (named pipe)"},
                                   {"NULL.DAT", "a device"}}) {
    files::Status s = files::ReplaceFileAtomically(At(name), "x");
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, At(name) + ": cannot be replaced: it is " + kind + ", not a regular file");
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "FIFO.DAT"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "NULL.DAT"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A file the running user may not write is not replaced, though the folder would allow
// the rename. As root (who may write any file) the save runs as the user "nobody".
TEST_F(SaveTargetTest, AFileTheUserMayNotWriteIsNotReplaced) {
  const std::string path = At("QTH.DAT");
  test_support::WriteFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    files::Status s = files::ReplaceFileAtomically(path, "new");
    _exit(!s && s.message == path + ": cannot be written: Permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save was not refused with the message expected";
  EXPECT_EQ(test_support::ReadFile(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A temporary file left by a killed writer (no lock on it) goes at the next save and by
// RemoveStaleTemporaryFiles; one still being written (locked) stays, and so do other
// files of similar names.
TEST_F(SaveTargetTest, StaleTemporaryFilesAreRemoved) {
  const std::string path = At("ELEMENTS.DAT");
  test_support::WriteFile(path, "old");
  test_support::WriteFile(dir_ / ".ELEMENTS.DAT.tmpAbC123", "left by a kill");
  test_support::WriteFile(dir_ / ".ELEMENTS.DAT.tmpLive01", "being written");
  test_support::WriteFile(dir_ / ".ELEMENTS.DAT.tmp12", "not a name of ours");
  test_support::WriteFile(dir_ / ".QTH.DAT.tmpXyZ789", "another file's");
  int live = open((dir_ / ".ELEMENTS.DAT.tmpLive01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  files::RemoveStaleTemporaryFiles(path);
  EXPECT_FALSE(fs::exists(dir_ / ".ELEMENTS.DAT.tmpAbC123"));
  EXPECT_TRUE(fs::exists(dir_ / ".ELEMENTS.DAT.tmpLive01"));
  EXPECT_TRUE(fs::exists(dir_ / ".ELEMENTS.DAT.tmp12"));
  EXPECT_TRUE(fs::exists(dir_ / ".QTH.DAT.tmpXyZ789"));

  close(live);  // the writer is gone
  test_support::WriteFile(dir_ / ".QTH.DAT.tmpXyZ789", "left by a kill");
  ASSERT_TRUE(files::ReplaceFileAtomically(At("QTH.DAT"), "new"));
  EXPECT_FALSE(fs::exists(dir_ / ".QTH.DAT.tmpXyZ789"));
  EXPECT_TRUE(fs::exists(dir_ / ".ELEMENTS.DAT.tmpLive01"));
  ASSERT_TRUE(files::ReplaceFileAtomically(path, "new"));
  EXPECT_FALSE(fs::exists(dir_ / ".ELEMENTS.DAT.tmpLive01"));
}

}  // namespace
