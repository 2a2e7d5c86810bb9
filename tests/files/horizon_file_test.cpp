// HORIZON.TXT: the points of the station's own horizon, and files that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/horizon_file.h"
#include "tests/support/run_program.h"

namespace files {
namespace {

// Blanks, tabs, a CR before the line end, a comment after the values, a leading plus and an
// exponent are all accepted. Two points may share an azimuth, which makes an upright edge: at 60
// the horizon steps from 0 to 20, and at 120 back to 0. Azimuth 90 lies between two points of 20
// and gives 20.
TEST(HorizonFile, PointsWithCommentsAndBlankLines) {
  const HorizonFile file = ParseHorizonText(
      "# a house in the east\n\n60 0\r\n60\t20\n  120 20   # its roof\n120 0\n+225 8.5\n270 1e1", "HORIZON.TXT");
  EXPECT_TRUE(file.found);
  EXPECT_TRUE(file.problems.empty()) << HorizonProblemsText(file);
  ASSERT_EQ(file.horizon.points().size(), 6u);
  EXPECT_EQ(file.horizon.ElevationAt(90), 20.0);
  EXPECT_EQ(file.horizon.ElevationAt(225), 8.5);
  EXPECT_EQ(file.horizon.ElevationAt(270), 10.0) << "a last line without a line end";
}

// Fields are split at blanks, so "90,5" is one bad number, not two fields. "0x5a" would be 90 in
// hexadecimal, within the range, but only decimal notation counts; inf and nan are refused as
// well.
TEST(HorizonFile, BadLinesMakeTheFileUnused) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"90", "HORIZON.TXT line 2: needs 2 fields (azimuth, elevation), not 1"},
      {"90 20 5", "HORIZON.TXT line 2: needs 2 fields (azimuth, elevation), not 3"},
      {"east 20", "HORIZON.TXT line 2: the azimuth \"east\" is not a number of degrees from 0 to 360"},
      {"361 20", "HORIZON.TXT line 2: the azimuth \"361\" is not a number of degrees from 0 to 360"},
      {"-1 20", "HORIZON.TXT line 2: the azimuth \"-1\" is not a number of degrees from 0 to 360"},
      {"90,5 20", "HORIZON.TXT line 2: the azimuth \"90,5\" is not a number of degrees from 0 to 360"},
      {"90 20,5", "HORIZON.TXT line 2: the elevation \"20,5\" is not a number of degrees from 0 to 90"},
      {"90 -2", "HORIZON.TXT line 2: the elevation \"-2\" is not a number of degrees from 0 to 90"},
      {"90 91", "HORIZON.TXT line 2: the elevation \"91\" is not a number of degrees from 0 to 90"},
      {"90 inf", "HORIZON.TXT line 2: the elevation \"inf\" is not a number of degrees from 0 to 90"},
      {"90 nan", "HORIZON.TXT line 2: the elevation \"nan\" is not a number of degrees from 0 to 90"},
      {"0x5a 20", "HORIZON.TXT line 2: the azimuth \"0x5a\" is not a number of degrees from 0 to 360"},
      {"++9 20", "HORIZON.TXT line 2: the azimuth \"++9\" is not a number of degrees from 0 to 360"},
  };
  for (const Case& c : cases) {
    const HorizonFile file = ParseHorizonText(std::string("0 5\n") + c.line + "\n180 3\n", "HORIZON.TXT");
    ASSERT_EQ(file.problems.size(), 1u) << c.line;
    EXPECT_EQ(file.problems[0], c.problem);
    EXPECT_TRUE(file.horizon.Flat()) << "a horizon with a line left out is not used: " << c.line;
  }
}

// A file with comments only is a problem of its own, unlike a missing file, and names no line
// because none is at fault.
TEST(HorizonFile, NoPointsAtAll) {
  const HorizonFile file = ParseHorizonText("# nothing yet\n\n", "HORIZON.TXT");
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0], "HORIZON.TXT holds no point (azimuth and elevation a line)");
}

// Five bad lines give three messages and a count of the other two, with no line end after the
// last.
TEST(HorizonFile, ManyProblemsInOneMessage) {
  const HorizonFile file = ParseHorizonText("a\nb\nc\nd\ne\n", "HORIZON.TXT");
  EXPECT_EQ(HorizonProblemsText(file),
            "HORIZON.TXT line 1: needs 2 fields (azimuth, elevation), not 1\n"
            "HORIZON.TXT line 2: needs 2 fields (azimuth, elevation), not 1\n"
            "HORIZON.TXT line 3: needs 2 fields (azimuth, elevation), not 1\n(and 2 more)");
}

// Three states of the same path are told apart: nothing there, a usable file, and something that
// cannot be read. Only the last brings a problem, and without usable points the horizon stays
// flat.
TEST(HorizonFile, ReadFromTheFolder) {
  const std::filesystem::path folder = test_support::FreshFolder("horizon-file");
  const std::string path = (folder / "HORIZON.TXT").string();

  const HorizonFile missing = ReadHorizonFile(path);
  EXPECT_FALSE(missing.found);
  EXPECT_TRUE(missing.problems.empty());
  EXPECT_TRUE(missing.horizon.Flat());

  test_support::WriteFile(path, "0 0\n90 30\n180 0\n");
  const HorizonFile present = ReadHorizonFile(path);
  EXPECT_TRUE(present.found);
  // Between points the elevation runs in a straight line: 45 is halfway from 0 to 90, so it gives
  // half of 30.
  EXPECT_EQ(present.horizon.ElevationAt(45), 15.0);

  // The file has to go first, as a folder cannot be made where a file of that name stands.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  const HorizonFile folderInstead = ReadHorizonFile(path);
  EXPECT_TRUE(folderInstead.found);
  ASSERT_EQ(folderInstead.problems.size(), 1u);
  // Only the start is compared, because the rest is the reason for the failure.
  EXPECT_EQ(folderInstead.problems[0].rfind(path + " cannot be read: ", 0), 0u) << folderInstead.problems[0];
  EXPECT_TRUE(folderInstead.horizon.Flat());
}

}  // namespace
}  // namespace files
