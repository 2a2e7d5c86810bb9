// RADIO.TXT: the frequencies of the satellites, and the lines that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "files/radio_file.h"
#include "tests/support/run_program.h"

namespace files {
namespace {

TEST(RadioFile, ChannelsWithCommentsAndBlankLines) {
  // One text mixes tabs, runs of spaces, leading spaces, both kinds of line end and a comment
  // after the fields.
  const RadioFile file = ParseRadioText(
      "# name downlink uplink\n\nAO-7\t145.9775 0\r\n  SO-50   436.795   145.850  # FM\nISS 437.8 145.99", "RADIO.TXT");
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.channels.size(), 3u);
  const RadioChannel* so50 = FindChannel(file, "SO-50");
  // FindChannel gives a null pointer for an unknown name, so this has to hold before the fields
  // are read.
  ASSERT_NE(so50, nullptr);
  EXPECT_DOUBLE_EQ(so50->downlinkMHz, 436.795);
  EXPECT_DOUBLE_EQ(so50->uplinkMHz, 145.85);
  // An uplink of 0 is valid and means none; it does not count as a problem.
  EXPECT_DOUBLE_EQ(FindChannel(file, "AO-7")->uplinkMHz, 0.0);
  EXPECT_NE(FindChannel(file, "ISS"), nullptr) << "a last line without a line end";
  EXPECT_EQ(FindChannel(file, "iss"), nullptr) << "names are compared exactly";
}

TEST(RadioFile, BadLinesAreNamedAndIgnored) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"AO-7 145.9775", "RADIO.TXT line 2: needs 3 fields (name, downlink MHz, uplink MHz), not 2"},
      {"AO 7 145.9775 0", "RADIO.TXT line 2: needs 3 fields (name, downlink MHz, uplink MHz), not 4"},
      {"AO-7 abc 0", "RADIO.TXT line 2: the downlink \"abc\" is not a frequency in MHz"},
      {"AO-7 0 0", "RADIO.TXT line 2: the downlink \"0\" is not a frequency in MHz"},
      {"AO-7 145,9 0", "RADIO.TXT line 2: the downlink \"145,9\" is not a frequency in MHz"},
      {"AO-7 inf 0", "RADIO.TXT line 2: the downlink \"inf\" is not a frequency in MHz"},
      {"AO-7 1e9 0", "RADIO.TXT line 2: the downlink \"1e9\" is not a frequency in MHz"},
      {"AO-7 145.9 -1", "RADIO.TXT line 2: the uplink \"-1\" is not a frequency in MHz (0 for none)"},
      {"AO-7 145.9 0x10", "RADIO.TXT line 2: the uplink \"0x10\" is not a frequency in MHz (0 for none)"},
      {"SO-50 145.9 0", "RADIO.TXT line 2: SO-50 is given twice; the first line counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RadioFile file = ParseRadioText(std::string("SO-50 436.795 145.85\n") + c.line + "\nFO-29 435.85 145.95\n",
                                          "RADIO.TXT");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0], c.problem);
    EXPECT_EQ(file.channels.size(), 2u) << "the other lines are kept";
    // In the repeated SO-50 case this would be 145.9 if the later line replaced the first.
    EXPECT_DOUBLE_EQ(FindChannel(file, "SO-50")->downlinkMHz, 436.795);
  }
}

TEST(RadioFile, MissingIsEmptyAndAFolderIsNamed) {
  const auto folder = test_support::FreshFolder("radio-file");
  const RadioFile missing = ReadRadioFile((folder / "RADIO.TXT").string());
  // A missing file is no error: there are no channels and nothing to report.
  EXPECT_TRUE(missing.channels.empty());
  EXPECT_TRUE(missing.problems.empty());
  std::filesystem::create_directory(folder / "RADIO.TXT");
  const RadioFile dir = ReadRadioFile((folder / "RADIO.TXT").string());
  ASSERT_EQ(dir.problems.size(), 1u);
  // Finding the text at position 0 tests that the message starts with it. The reason after the
  // colon is left open.
  EXPECT_EQ(dir.problems[0].rfind((folder / "RADIO.TXT").string() + " cannot be read: ", 0), 0u) << dir.problems[0];
}

}  // namespace
}  // namespace files
