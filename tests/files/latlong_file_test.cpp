/*
 * These tests pin down how a text of latitude and west-longitude pairs becomes a list of points,
 * and what is reported when it can't. Most of them hand a string to the parser in memory, and only
 * the last goes through real files on disk. Each result carries an outcome, a message and the
 * points, and the tests check the outcome first because the points mean something only when it is
 * Ok. The fixture gives every test a folder of its own and removes it afterwards.
 */
#include "files/latlong_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using files::LatLongRead;

class LatLongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so two tests of this fixture don't share
    // files.
    dir_ = test_support::FreshFolder(
        std::string("latlong-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only the path is built here. No file exists at it until a test writes one, which the Missing
    // check relies on.
    path_ = (dir_ / "LATLONG.DAT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The file's text read in memory; messages name it LATLONG.DAT.
  static LatLongRead ReadText(const std::string& text) { return files::ParseLatLongFile(text, "LATLONG.DAT"); }
  fs::path dir_;
  std::string path_;  // LATLONG.DAT in the test's folder
};

TEST_F(LatLongTest, PairsSeparatedByCommasAndLineEnds) {
  // Each spelling must give the same three points. A comma next to a line end counts with it as
  // one separator, as in the fifth, blank lines are skipped, and 3.6E2 is read as 360.
  const char* spellings[] = {
      "10,20\r\n-30.5,40\r\n50,360\r\n",
      "10,20,-30.5,40,50,360",
      "10\n20\n-30.5\n40\n50\n360\n",
      " 10 , 20 \n\n-30.5, 40,\r\n\r\n  50,3.6E2\n\x1a",
      "10,20,\n-30.5\n,40\n50,360,\n",
      // A CR alone ends a line too.
      "10,20\r-30.5,40\r50,360\r",
      "10\r20\r\n-30.5,\r40\n\r50,360",
  };
  for (const char* text : spellings) {
    LatLongRead r = ReadText(text);
    ASSERT_EQ(r.outcome, LatLongRead::Outcome::Ok) << text << ": " << r.message;
    // ASSERT rather than EXPECT, since the lines below index up to points[2].
    ASSERT_EQ(r.points.size(), 3u) << text;
    EXPECT_EQ(r.points[0].lat, 10);
    EXPECT_EQ(r.points[0].westLong, 20);
    EXPECT_EQ(r.points[1].lat, -30.5f);
    EXPECT_EQ(r.points[2].westLong, 360);
  }
}

TEST_F(LatLongTest, ValuesAreSinglePrecision) {
  // Neither number is exact in binary, so a value kept in double precision would not equal the
  // float literals below.
  LatLongRead r = ReadText("0.1,359.99\n");
  ASSERT_EQ(r.outcome, LatLongRead::Outcome::Ok);
  EXPECT_EQ(r.points[0].lat, 0.1f);
  EXPECT_EQ(r.points[0].westLong, 359.99f);
}

TEST_F(LatLongTest, UnusableFilesSayWhereAndWhy) {
  // The \x1a is a literal of its own because the hex escape would otherwise swallow the digits of
  // 10. A comma right after a line end joins it, so ",,30" has one empty field, not two.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "LATLONG.DAT holds no points"},
      {"\r\n\r\n  \n", "LATLONG.DAT holds no points"},
      {"\x1a" "10,20\n", "LATLONG.DAT holds no points"},
      {"10,20\n30,abc\n", "LATLONG.DAT line 2: \"abc\" is not a number"},
      {"10,,20\n", "LATLONG.DAT line 1: \"\" is not a number"},
      {"10,20\n,,30\n", "LATLONG.DAT line 2: \"\" is not a number"},
      {"10,20\n\n1.2.3,4\n", "LATLONG.DAT line 3: \"1.2.3\" is not a number"},
      {"10,20\n30\n\n", "LATLONG.DAT holds an odd count of numbers (3): the last, on line 2, "
                        "is a latitude without its longitude"},
      {"10 20\n", "LATLONG.DAT line 1: \"10 20\" is not a number"},
      // CR LF is one line end, a CR or a LF alone one each.
      {"10,20\r\n30,40\rx,1\n", "LATLONG.DAT line 3: \"x\" is not a number"},
      {"10,20\n\r5,y\r\n", "LATLONG.DAT line 3: \"y\" is not a number"},
      // Garbage is refused at its first field.
      {std::string(4000, '\xff'), "LATLONG.DAT line 1: \"" + std::string(4000, '\xff') + "\" is not a number"},
      {std::string(1, '\0'), "LATLONG.DAT line 1: \"" + std::string(1, '\0') + "\" is not a number"},
      {",,,\n,,,", "LATLONG.DAT line 1: \"\" is not a number"},
      // A number beyond single precision would put a point at infinity.
      {"1e99999,1\n", "LATLONG.DAT line 1: \"1e99999\" is too large"},
      {"10,20\n30,-1D39\n", "LATLONG.DAT line 2: \"-1D39\" is too large"},
  };
  for (const auto& c : cases) {
    LatLongRead r = ReadText(c.text);
    EXPECT_EQ(r.outcome, LatLongRead::Outcome::Unusable) << c.text;
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(r.points.empty());
  }
}

TEST_F(LatLongTest, NoFileIsMissingAndAFileThatCannotBeReadSaysWhy) {
  EXPECT_EQ(files::ReadLatLongFile(path_).outcome, LatLongRead::Outcome::Missing);
  fs::create_directory(path_);
  const LatLongRead folder = files::ReadLatLongFile(path_);
  EXPECT_EQ(folder.outcome, LatLongRead::Outcome::Unusable);
  EXPECT_EQ(folder.message, path_ + " is a folder, not a file");
  // The folder has to go before a file can be written under the same name.
  fs::remove(path_);
  test_support::WriteFile(path_, "10,20\r\n-30.5,40\r\n");
  const LatLongRead fromFile = files::ReadLatLongFile(path_);
  ASSERT_EQ(fromFile.outcome, LatLongRead::Outcome::Ok) << fromFile.message;
  ASSERT_EQ(fromFile.points.size(), 2u);
  EXPECT_EQ(fromFile.points[1].lat, -30.5f);
  EXPECT_EQ(fromFile.points[1].westLong, 40.0f);
}

}  // namespace
