/*
 * Checks how the one-line station file is written, read back and refused. Text is parsed in memory
 * or through a file in a folder that the fixture makes before a test and removes after it, and a
 * read gives an outcome, the values and a message. The number of values a caller needs, 4 or 8,
 * decides how much of the line is judged. Several tests compare messages word for word, so a new
 * wording in the reader has to be matched here.
 */
#include "files/station_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using files::StationParameters;
using files::StationRead;

// A valid station that tests change in a copy. Its map values 180, 320 and 948 are the set for a
// map centred on 0, so they agree with each other.
StationParameters Home() {
  StationParameters p;
  p.StationLat = 38.5f;
  p.StationLong = 90.25f;
  p.StationHeight = 150;
  p.StationCall = "HOME";
  p.MapSplitLong = 180;
  p.MapXBaseLow = 320;
  p.MapXBaseHigh = 948;
  p.MapColor = 2;
  return p;
}

TEST(StationFileText, WritesOneLineOfPlainNumbers) {
  // Whole numbers are written without a point and fractions below 1 without a leading zero, as .5
  // below. The call sign keeps its quotes even when it is empty, and the line ends in CR LF.
  EXPECT_EQ(files::StationFileText(Home()), "38.5,90.25,150,\"HOME\",180,320,948,2\r\n");
  StationParameters p = Home();
  p.StationLat = -33.5f;
  p.StationLong = 0.5f;
  p.StationHeight = -12.75;
  p.StationCall = "";
  p.MapColor = 2.5f;
  EXPECT_EQ(files::StationFileText(p), "-33.5,.5,-12.75,\"\",180,320,948,2.5\r\n");
  p.StationCall = "ABCDEFGHIJ";
  p.StationHeight = 0.1;  // written at single precision
  EXPECT_EQ(files::StationFileText(p), "-33.5,.5,.1,\"ABCDEFGHIJ\",180,320,948,2.5\r\n");
}

class StationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name contains the test's name, so two tests of this fixture do not work on the
    // same QTH.DAT.
    dir_ = test_support::FreshFolder(
        std::string("station-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    qth_ = (dir_ / "QTH.DAT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The file's text read in memory; messages name it QTH.DAT.
  static StationRead ReadText(const std::string& text, int needed = 8) {
    return files::ParseStationFile(text, "QTH.DAT", needed);
  }
  fs::path dir_;
  std::string qth_;  // QTH.DAT in the test's folder
};

TEST_F(StationFileTest, WhatIsWrittenReadsBack) {
  StationParameters p = Home();
  p.StationLat = -33.5f;
  p.StationLong = 359.99f;
  // This double has no exact single-precision form; the nearest float is about 1234.56775, which
  // is why the file shows 1234.5677 and not 1234.5678.
  p.StationHeight = 1234.5678;
  p.StationCall = "";
  ASSERT_TRUE(files::WriteStationFile(qth_, p));
  StationRead r = files::ReadStationFile(qth_, 8);
  ASSERT_EQ(r.outcome, StationRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.params.StationLat, -33.5f);
  EXPECT_EQ(r.params.StationLong, 359.99f);
  EXPECT_EQ(r.params.StationHeightSingle, static_cast<float>(p.StationHeight));
  // Seven digits (1234.568) would read back as another float: eight are written.
  EXPECT_EQ(test_support::ReadFile(qth_), "-33.5,359.99,1234.5677,\"\",180,320,948,2\r\n");
  // The double comes from the decimal text in the file, so it equals 1234.5677 and not the value
  // that was saved. The single-precision field above does match the saved height.
  EXPECT_EQ(r.params.StationHeight, 1234.5677);
  EXPECT_EQ(r.params.StationCall, "");
  EXPECT_EQ(r.params.MapSplitLong, 180);
  EXPECT_EQ(r.params.MapXBaseLow, 320);
  EXPECT_EQ(r.params.MapXBaseHigh, 948);
  EXPECT_EQ(r.params.MapColor, 2);
}

TEST_F(StationFileTest, ReadsOtherSpellingsOfTheLine) {
  // Blanks around a value are dropped, but the two inside the quotes are kept. An exponent may be
  // written with E or D: 9.025E1 is 90.25 and 1.5D2 is 150.
  StationRead r = ReadText(" 38.5 , 9.025E1,1.5D2, \"W1AW  X\" ,180,320,948,2\r\n\x1a");
  ASSERT_EQ(r.outcome, StationRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.params.StationLong, 90.25f);
  EXPECT_EQ(r.params.StationHeight, 150.0);
  EXPECT_EQ(r.params.StationCall, "W1AW  X");
  // A comma inside the quotes belongs to the call sign; whatever follows line 1 is ignored.
  r = ReadText("1,2,3,\"A,B\",5,6,7,8\nnot read at all\r\n");
  ASSERT_EQ(r.outcome, StationRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.params.StationCall, "A,B");
  EXPECT_EQ(r.params.MapColor, 8);
  // No line end at all, or an end-of-file character in its place.
  EXPECT_EQ(ReadText("1,2,3,\"X\",5,6,7,8").outcome, StationRead::Outcome::Ok);
  // The 0x1A character ends the text, so the last value is 8 and not an unreadable "8" with a
  // character behind it.
  EXPECT_EQ(ReadText("1,2,3,\"X\",5,6,7,8\x1a").outcome, StationRead::Outcome::Ok);
}

// The ends of the ranges are taken, and any height of single precision.
TEST_F(StationFileTest, TheEndsOfTheRangesAreTaken) {
  for (const char* text : {"-90,0,-1000,\"A\",180,320,948,1\r\n", "90,360,1E4,\"A\",180,320,948,15\r\n"}) {
    StationRead r = ReadText(text, 8);
    EXPECT_EQ(r.outcome, StationRead::Outcome::Ok) << text << r.message;
  }
  // The predictor does not read the colour, so it does not refuse it.
  EXPECT_EQ(ReadText("38.5,90.25,150,\"HOME\",180,320,948,16\r\n", 4).outcome, StationRead::Outcome::Ok);
}

TEST_F(StationFileTest, ThePredictorNeedsOnlyFourValues) {
  StationRead r = ReadText("38.5,90.25,150,\"HOME\"\r\n", 4);
  ASSERT_EQ(r.outcome, StationRead::Outcome::Ok) << r.message;
  EXPECT_EQ(r.params.StationCall, "HOME");
  // What follows the four values is not looked at by the predictor.
  EXPECT_EQ(ReadText("38.5,90.25,150,\"HOME\",x,y\r\n", 4).outcome, StationRead::Outcome::Ok);
  // The same text fails when eight values are needed, since x and y are then looked at.
  EXPECT_EQ(ReadText("38.5,90.25,150,\"HOME\",x,y\r\n", 8).outcome,
            StationRead::Outcome::Unusable);
}

TEST_F(StationFileTest, UnusableFilesSayWhy) {
  // The message quotes a value as the file spells it, such as "-.5", not as a number printed
  // again. An empty first line counts as 0 values: the reader does not go on to the next line. An
  // empty field between commas is a value, but not a number. 1E39 is too large because single
  // precision ends near 3.4E38, while 1E38 fits and is refused by the range check instead.
  const struct {
    const char* text;
    int needed;
    const char* message;
  } cases[] = {
      {"38.5,90.25,150\r\n", 4, "QTH.DAT holds 3 values; 4 are needed"},
      {"38.5,90.25,150,\"HOME\"\r\n", 8, "QTH.DAT holds 4 values; 8 are needed"},
      {"", 4, "QTH.DAT holds 0 values; 4 are needed"},
      {"\r\n38.5,90.25,150,\"HOME\",180,320,948,2\r\n", 4, "QTH.DAT holds 0 values; 4 are needed"},
      {"\x1a", 4, "QTH.DAT holds 0 values; 4 are needed"},
      {"abc,90.25,150,\"HOME\"\r\n", 4, "QTH.DAT: the station latitude \"abc\" is not a number"},
      {"38.5,,150,\"HOME\"\r\n", 4, "QTH.DAT: the station longitude \"\" is not a number"},
      {"38.5,90.25,1.2.3,\"HOME\"\r\n", 4,
       "QTH.DAT: the station height \"1.2.3\" is not a number"},
      {"38.5,90.25,1E39,\"HOME\"\r\n", 4, "QTH.DAT: the station height \"1E39\" is too large"},
      {"38.5,90.25,150,\"HOME\",180,320,948,two\r\n", 8,
       "QTH.DAT: the map color \"two\" is not a number"},
      // Values outside the ranges the station set-up writes.
      {"91,90.25,150,\"HOME\"\r\n", 4, "QTH.DAT: the station latitude \"91\" is outside -90 to 90"},
      {"-90.01,90.25,150,\"HOME\"\r\n", 4, "QTH.DAT: the station latitude \"-90.01\" is outside -90 to 90"},
      {"38.5,1e30,150,\"HOME\"\r\n", 4, "QTH.DAT: the station longitude \"1e30\" is outside 0 to 360"},
      {"38.5,-.5,150,\"HOME\"\r\n", 4, "QTH.DAT: the station longitude \"-.5\" is outside 0 to 360"},
      {"38.5,90.25,1E38,\"HOME\"\r\n", 4, "QTH.DAT: the station height \"1E38\" is outside -1000 to 10000"},
      {"38.5,90.25,-1000.1,\"HOME\"\r\n", 4,
       "QTH.DAT: the station height \"-1000.1\" is outside -1000 to 10000"},
      {"38.5,90.25,150,\"HOME\",180,320,948,16\r\n", 8, "QTH.DAT: the map color \"16\" is outside 1 to 15"},
      {"38.5,90.25,150,\"HOME\",180,320,948,.5\r\n", 8, "QTH.DAT: the map color \".5\" is outside 1 to 15"},
  };
  for (const auto& c : cases) {
    StationRead r = ReadText(c.text, c.needed);
    EXPECT_EQ(r.outcome, StationRead::Outcome::Unusable) << c.text;
    EXPECT_EQ(r.message, c.message);
  }
}

TEST_F(StationFileTest, NoFileIsMissingAndAFileThatCannotBeReadSaysWhy) {
  // SetUp makes the folder but no QTH.DAT, so this check must run before something is created
  // under that name.
  EXPECT_EQ(files::ReadStationFile(qth_, 4).outcome, StationRead::Outcome::Missing);
  fs::create_directory(qth_);  // there, but not a file that can be read
  const StationRead folder = files::ReadStationFile(qth_, 4);
  EXPECT_EQ(folder.outcome, StationRead::Outcome::Unusable);
  EXPECT_EQ(folder.message, qth_ + " is a folder, not a file");
}

// A FIFO or a device is refused by name, never opened and read: a FIFO would stop the
// program, a device would feed it without end.
TEST_F(StationFileTest, AFifoOrADeviceIsRefusedByName) {
  const std::string fifo = (dir_ / "FIFO.DAT").string(), zero = (dir_ / "ZERO.DAT").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link itself is neither file nor device; the expected message shows that the check looks at
  // what the link points to, yet names the path it was given.
  fs::create_symlink("/dev/zero", zero);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, fifo + " is a FIFO (named pipe), not a regular file"},
      {zero, zero + " is a device, not a regular file"},
  };
  for (const auto& [path, message] : cases) {
    StationRead r = files::ReadStationFile(path, 4);
    EXPECT_EQ(r.outcome, StationRead::Outcome::Unusable) << path;
    EXPECT_EQ(r.message, message);
  }
}

TEST_F(StationFileTest, ReadingTheFileIsParsingItsBytes) {
  // One usable line, one with too few values and one with a bad number, so both success and the
  // two kinds of refusal take both routes.
  for (const std::string text : {"38.5,90.25,150,\"HOME\",180,320,948,2\r\n", "1,2\r\n", "x,1,2,\"A\"\r\n"}) {
    test_support::WriteFile(qth_, text);
    const StationRead fromFile = files::ReadStationFile(qth_, 4);
    // The path is passed as the name, since otherwise the two messages could not be equal.
    const StationRead fromBytes = files::ParseStationFile(text, qth_, 4);
    EXPECT_EQ(fromFile.outcome, fromBytes.outcome) << text;
    EXPECT_EQ(fromFile.message, fromBytes.message) << text;
    // The values are compared after a refusal too, so both routes must leave the same ones behind.
    EXPECT_EQ(fromFile.params.StationLat, fromBytes.params.StationLat) << text;
    EXPECT_EQ(fromFile.params.StationCall, fromBytes.params.StationCall) << text;
  }
}

TEST_F(StationFileTest, GarbageNeverCrashes) {
  // Unclosed and repeated quotes, empty fields and a run of 0xFF bytes must each end in a refusal,
  // not in a read past the end or a usable station.
  for (const std::string& text : {std::string("\"\"\"\"\"\""), std::string(",,,,,,,,"),
                                  std::string("\"unclosed,1,2,3,4,5,6,7"),
                                  std::string(300, '\xff'), std::string("1,2,3,\"", 7)}) {
    StationRead r = ReadText(text);
    EXPECT_NE(r.outcome, StationRead::Outcome::Ok) << text;
  }
}

TEST_F(StationFileTest, WritingReplacesTheFileAndRefusesUnstorableCallSigns) {
  // The old content is longer than the new line, so a write that did not shorten the file would
  // leave a tail that the comparison below finds.
  test_support::WriteFile(qth_, "old content that is longer than the new line\r\n");
  ASSERT_TRUE(files::WriteStationFile(qth_, Home()));
  EXPECT_EQ(test_support::ReadFile(qth_), "38.5,90.25,150,\"HOME\",180,320,948,2\r\n");
  StationParameters p = Home();
  // A quote inside the call sign would end the quoted field early. The write is refused and the
  // earlier file stays byte for byte as it was.
  p.StationCall = "A\"B";
  files::Status s = files::WriteStationFile(qth_, p);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find(qth_), std::string::npos);
  EXPECT_EQ(test_support::ReadFile(qth_), "38.5,90.25,150,\"HOME\",180,320,948,2\r\n");
  // A missing folder is reported as a failure and not created on the way.
  EXPECT_FALSE(files::WriteStationFile("no-such-folder/QTH.DAT", Home()));
}

TEST(CallSign, CutAndStorable) {
  // The cut comes at the first blank or after ten characters, whichever is first. A leading blank
  // therefore leaves nothing, and "ABCDEFGHIJKL" loses its last two letters.
  const struct {
    const char* in;
    const char* cut;
  } cases[] = {{"HOME", "HOME"},       {"W1AW HOME", "W1AW"},         {"", ""},
               {"ABCDEFGHIJ", "ABCDEFGHIJ"}, {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
               {" LEAD", ""},          {"ABCDEFGHIJ K", "ABCDEFGHIJ"}};
  for (const auto& c : cases) EXPECT_EQ(files::CutCallSign(c.in), c.cut) << c.in;
  // A blank can be stored although the cut would end there: the two functions answer different
  // questions.
  EXPECT_TRUE(files::CallSignStorable("W1AW HOME"));
  EXPECT_TRUE(files::CallSignStorable(""));
  // A comma is refused here even though the reader accepts one inside quotes. The last string ends
  // at 0x1A because a B after it would be read as one more hex digit of the escape.
  for (const char* bad : {"A\"B", "A,B", "A\rB", "A\nB", "A\x1a"})
    EXPECT_FALSE(files::CallSignStorable(bad)) << bad;
}

}  // namespace
