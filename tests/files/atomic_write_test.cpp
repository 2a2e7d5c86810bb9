#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/status.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::FreshFolder("replace-file"); }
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
  EXPECT_EQ(testsupport::ReadFile(path), std::string("first\0line", 10));
  ASSERT_TRUE(files::ReplaceFileAtomically(path, "2"));
  EXPECT_EQ(testsupport::ReadFile(path), "2");
  ASSERT_TRUE(files::ReplaceFileAtomically(path, ""));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, KeepsThePermissionsOfTheFileReplaced) {
  std::string path = (dir_ / "MAP.DAT").string();
  testsupport::WriteFile(path, "old");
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
