// RADIO.TXT: the frequencies of the satellites, and the lines that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "files/radio_file.h"
#include "files/radio_file_edit.h"
#include "tests/support/run_program.h"

namespace files {
namespace {

// The text mixes a tab, leading blanks, a CR LF, a blank line, a comment after the fields and a
// last line without an end. None of these may cost a channel or add a problem.
TEST(RadioFile, ChannelsWithCommentsAndBlankLines) {
  const RadioFile file = ParseRadioText(
      "# name downlink uplink\n\nAO-7\t145.9775 0\r\n  SO-50   436.795   145.850  # FM\nISS 437.8 145.99", "RADIO.TXT");
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.channels.size(), 3u);
  const RadioChannel* so50 = FindChannel(file, "SO-50");
  // A name that is not found gives a null pointer, so the test stops here rather than read through
  // it.
  ASSERT_NE(so50, nullptr);
  EXPECT_DOUBLE_EQ(so50->downlinkMHz, 436.795);
  EXPECT_DOUBLE_EQ(so50->uplinkMHz, 145.85);
  EXPECT_DOUBLE_EQ(FindChannel(file, "AO-7")->uplinkMHz, 0.0);
  EXPECT_NE(FindChannel(file, "ISS"), nullptr) << "a last line without a line end";
  EXPECT_EQ(FindChannel(file, "iss"), nullptr) << "names are compared exactly";
}

TEST(RadioFile, BadLinesAreNamedAndIgnored) {
  struct Case {
    // Zero is judged by its field: as an uplink it means none, as a downlink it is refused.
    const char* line;
    const char* problem;
  } cases[] = {
      {"AO-7 145.9775", "RADIO.TXT line 2: needs 3 fields (name, downlink MHz, uplink MHz), not 2"},
      {"AO 7 145.9775 0",
       "RADIO.TXT line 2: \"0\" is no mode (USB, LSB, CW, FM, ...), inverting, normal, tone=HZ or offset=HZ"},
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
    EXPECT_DOUBLE_EQ(FindChannel(file, "SO-50")->downlinkMHz, 436.795);
  }
}

// A linear transponder's passbands with their sense, a mode, a tone, an offset, in any
// order after the frequencies.
TEST(RadioFile, TransponderModeToneAndOffset) {
  const RadioFile file = ParseRadioText(
      "RS44 435.610-435.640 145.935-145.965 inverting USB offset=-120\n"
      "SO-50 436.795 145.850 tone=67.0 FM\n"
      "QO-100 10489.550-10489.800 2400.050-2400.300 normal USB\n",
      "RADIO.TXT");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(file.problems.empty()) << file.problems.front();
  ASSERT_EQ(file.channels.size(), 3u);
  // Channels stand in the order of their lines, so the index picks the line; the line number
  // stored in a channel counts from 1.
  const RadioChannel& rs44 = file.channels[0];
  EXPECT_TRUE(rs44.IsTransponder());
  EXPECT_DOUBLE_EQ(rs44.downlinkMHz, 435.610);
  EXPECT_DOUBLE_EQ(rs44.downlinkHighMHz, 435.640);
  EXPECT_DOUBLE_EQ(rs44.uplinkMHz, 145.935);
  EXPECT_DOUBLE_EQ(rs44.uplinkHighMHz, 145.965);
  EXPECT_TRUE(rs44.inverting);
  EXPECT_EQ(rs44.mode, "USB");
  EXPECT_EQ(rs44.offsetHz, -120);
  EXPECT_EQ(rs44.line, 1);
  const RadioChannel& so50 = file.channels[1];
  EXPECT_FALSE(so50.IsTransponder());
  // A single frequency is stored with its high end equal to its low end, and such a channel does
  // not count as a transponder.
  EXPECT_DOUBLE_EQ(so50.downlinkHighMHz, 436.795);
  EXPECT_EQ(so50.mode, "FM");
  EXPECT_DOUBLE_EQ(so50.toneHz, 67.0);
  EXPECT_FALSE(file.channels[2].inverting);
}

TEST(RadioFile, BadTransponderLinesAreNamed) {
  // Form and range share one message per option: offset=1e3 is refused for its spelling although
  // 1000 is in range, while 2000000 is refused for its size. A repeated option is an error, not a
  // case of the last one winning, even with another word in between.
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"RS44 435.610-435.640 145.935-145.965 USB", "a transponder needs \"inverting\" or \"normal\""},
      {"RS44 435.610-435.640 145.950 inverting", "a transponder gives both passbands as LOW-HIGH"},
      {"RS44 435.640-435.610 145.935-145.965 inverting", "the downlink \"435.640-435.610\" is not a frequency in MHz"},
      {"RS44 435.610-435.640 0 inverting", "a transponder gives both passbands as LOW-HIGH"},
      {"SO-50 436.795 145.85 inverting", "\"inverting\" is for a transponder's passbands (LOW-HIGH)"},
      {"SO-50 436.795 145.85 FM USB", "two modes, FM and USB"},
      {"SO-50 436.795 145.85 fm", "\"fm\" is no mode (USB, LSB, CW, FM, ...), inverting, normal, tone=HZ or offset=HZ"},
      {"SO-50 436.795 145.85 tone=6.7", "the tone \"6.7\" is not a CTCSS tone in Hz (60 to 260)"},
      {"SO-50 436.795 145.85 tone=", "the tone \"\" is not a CTCSS tone in Hz (60 to 260)"},
      {"SO-50 436.795 145.85 offset=1e3", "the offset \"1e3\" is not a whole number of Hz (-999990 to 999990)"},
      {"SO-50 436.795 145.85 offset=12.5", "the offset \"12.5\" is not a whole number of Hz (-999990 to 999990)"},
      {"SO-50 436.795 145.85 offset=2000000", "the offset \"2000000\" is not a whole number of Hz (-999990 to 999990)"},
      {"SO-50 436.795 145.85 offset=5 offset=7", "two offsets: one offset= a line"},
      {"SO-50 436.795 145.85 tone=67.0 FM tone=88.5", "two tones: one tone= a line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RadioFile file = ParseRadioText(std::string("AO-7 145.9775 0\n") + c.line + "\n", "RADIO.TXT");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0], std::string("RADIO.TXT line 2: ") + c.problem);
    // One bad option drops the whole line, so the frequencies before it do not become a channel
    // and AO-7 alone remains.
    EXPECT_EQ(file.channels.size(), 1u);
  }
}

// The lines meet the satellites by the rule for names: SO-50 is the record SO50; a line
// that names no satellite, or one already given, is named.
TEST(RadioFile, LinesMeetTheirSatellitesByName) {
  // The parser compares names exactly, so SO-50 and SO50 are two channels to it and give no
  // problem yet. That they mean the same satellite comes out only when the lines are matched with
  // the satellites. The file is not const because that step adds its own problems to the list.
  RadioFile file = ParseRadioText("so 50x 1 0\nSO-50 436.795 145.85\nrs-44 435.61-435.64 145.935-145.965 inverting\n"
                                  "SO50 436.8 0\nAO-7 145.9775 0\n",
                                  "RADIO.TXT");
  ASSERT_EQ(file.problems.size(), 1u) << "the line \"so 50x 1 0\" is the name \"so\"";
  const std::vector<names::Satellite> satellites = {{{"SO50"}, std::nullopt}, {{"RS44"}, std::nullopt},
                                                    {{"ISS"}, std::nullopt}};
  // The result has one entry per satellite, in the satellites' order: an index into the file's
  // channels, or -1 for a satellite without a line, as for ISS here.
  const std::vector<int> channelOf = AssignChannels(file, satellites, "RADIO.TXT");
  ASSERT_EQ(channelOf.size(), 3u);
  // Checked before the cast below, which would turn -1 into a huge index.
  ASSERT_GE(channelOf[0], 0);
  EXPECT_EQ(file.channels[static_cast<std::size_t>(channelOf[0])].name, "SO-50");
  ASSERT_GE(channelOf[1], 0);
  EXPECT_EQ(file.channels[static_cast<std::size_t>(channelOf[1])].name, "rs-44");
  EXPECT_EQ(channelOf[2], -1);
  ASSERT_EQ(file.problems.size(), 3u);
  EXPECT_EQ(file.problems[1], "RADIO.TXT line 4: SO50 is SO50 again; line 2 counts");
  EXPECT_EQ(file.problems[2], "RADIO.TXT line 5: AO-7 matches no satellite; there are SO50, RS44 and ISS");
}

// An offset saved: the line's own word changed, added before its comment, or taken out;
// a satellite without a line gets one before the imported lines. Every other byte stays.
TEST(RadioFileEdit, OffsetSavedKeepingTheRest) {
  const std::string marker = std::string(kImportedMarker) + "\n";
  // The expected texts fix where the blanks go. An added word follows the last field and leaves
  // the blanks before the comment as they were; a word taken out goes with the blank before it, so
  // "145.85", a tab, "offset=40 FM" becomes "145.85 FM". An offset of 0 is stored as no word at
  // all.
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    double offset;
    std::string want;
  } cases[] = {
      {"added", "# mine\nRS44  435.61-435.64 145.935-145.965 inverting USB   # dial\n", "RS44", -120,
       "# mine\nRS44  435.61-435.64 145.935-145.965 inverting USB offset=-120   # dial\n"},
      {"changed", "SO-50 436.795 145.85 offset=40 FM\r\n", "SO-50", 50, "SO-50 436.795 145.85 offset=50 FM\r\n"},
      {"taken out", "SO-50 436.795 145.85\toffset=40 FM\n", "SO-50", 0, "SO-50 436.795 145.85 FM\n"},
      {"a new line", "AO-7 145.9775 0", "ISS", 30, "AO-7 145.9775 0\nISS 145.8 0 offset=30\n"},
      {"a new line before the imported", "AO-7 145.9775 0\n" + marker + "SO50 436.795 145.85\n", "ISS", 30,
       "AO-7 145.9775 0\nISS 145.8 0 offset=30\n" + marker + "SO50 436.795 145.85\n"},
      {"only the first line of the name", "ISS 145.8 0\nISS 437.8 0\n", "ISS", 10, "ISS 145.8 0 offset=10\nISS 437.8 0\n"},
      // The line the reader takes, past one it refuses.
      {"the usable line of the name", "ISS 145.8 -1\nISS 437.8 0\n", "ISS", 10, "ISS 145.8 -1\nISS 437.8 0 offset=10\n"},
      {"never the name", "offset=1 436.795 145.85\n", "offset=1", 50, "offset=1 436.795 145.85 offset=50\n"},
      {"after any blank the reader takes", "SO-50 436.795 145.85\voffset=40\n", "SO-50", 50,
       "SO-50 436.795 145.85\voffset=50\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the line to use when the name has no usable line yet; the offset is
    // then added to it, as in "ISS 145.8 0 offset=30". For the other cases it must leave no trace.
    EXPECT_EQ(WithOffset(c.text, c.name, c.offset, std::string(c.name) + " 145.8 0"), c.want);
  }
}

TEST(RadioFileEdit, ImportedLinesReplacedAfterTheMarker) {
  const std::string marker = std::string(kImportedMarker);
  const std::string mine = "# my own\r\nAO-7 145.9775 0 # beacon\r\n";
  // The marker and the imported lines take the line end the text already uses, here CR LF.
  const std::string first = WithImportedLines(mine, {"SO50 436.795 145.85 FM", "RS44 435.61-435.64 145.935-145.965 inverting USB"});
  EXPECT_EQ(first, mine + marker + "\r\nSO50 436.795 145.85 FM\r\nRS44 435.61-435.64 145.935-145.965 inverting USB\r\n");
  // The text passed in already holds a marker. What follows it is replaced, so RS44 disappears and
  // the marker is not written twice, while the user's lines above it stay.
  const std::string second = WithImportedLines(first, {"SO50 436.795 145.85 FM"});
  EXPECT_EQ(second, mine + marker + "\r\nSO50 436.795 145.85 FM\r\n");
  EXPECT_EQ(WithImportedLines("", {"ISS 145.8 0"}), marker + "\nISS 145.8 0\n");
  // With nothing to import the marker is still written, and the unfinished last line is ended
  // first so that the marker does not run into it.
  EXPECT_EQ(WithImportedLines("AO-7 145.9775 0", {}), "AO-7 145.9775 0\n" + marker + "\n") << "a last line ended";
  // A file of one line that stops after the CR of a CR LF: that line end, once.
  const std::string cut = WithImportedLines("AO-7 145.9775 0\r", {"ISS 145.8 0"});
  EXPECT_EQ(cut, "AO-7 145.9775 0\r\n" + marker + "\r\nISS 145.8 0\r\n");
  // Importing the same lines again must change nothing, otherwise each import would make the file
  // grow.
  EXPECT_EQ(WithImportedLines(cut, {"ISS 145.8 0"}), cut);
}

TEST(RadioFileEdit, ChangedTheSafeWay) {
  const auto folder = test_support::FreshFolder("radio-file-edit");
  const std::string path = (folder / "RADIO.TXT").string();
  test_support::WriteFile(path, "SO-50 436.795 145.85\n");
  // SO-50 has a line in the file, so the empty replacement line is not needed.
  ASSERT_TRUE(ChangeTextFile(path, [](const std::string& text) { return WithOffset(text, "SO-50", 20, ""); }));
  EXPECT_EQ(test_support::ReadFile(path), "SO-50 436.795 145.85 offset=20\n");
  // A change that returns its input unchanged counts as success.
  ASSERT_TRUE(ChangeTextFile(path, [](const std::string& text) { return text; })) << "nothing to write";
  std::filesystem::remove(path);
  // A folder under the file's name makes the change fail, whatever the callback returns; the
  // message must still name the file.
  std::filesystem::create_directory(path);
  const Status refused = ChangeTextFile(path, [](const std::string&) { return std::string("x\n"); });
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message.find("RADIO.TXT"), std::string::npos) << refused.message;
}

// A file beyond what is read (a megabyte) is named, and never written back without its
// end.
TEST(RadioFileEdit, AFileTooLargeIsNamedAndLeftAlone) {
  const auto folder = test_support::FreshFolder("radio-file-large");
  const std::string path = (folder / "RADIO.TXT").string();
  // The run of # characters alone is 1 MiB, and the lines around it bring the file 38 bytes over.
  // The AO-7 line at the end is what a cut-off read written back would lose.
  const std::string large = "SO-50 436.795 145.85\n" + std::string(std::size_t{1} << 20, '#') + "\nAO-7 145.9775 0\n";
  test_support::WriteFile(path, large);
  const RadioFile read = ReadRadioFile(path);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0], path + " cannot be read: it is larger than 1 MiB") << read.problems[0];
  const Status refused = ChangeTextFile(path, [](const std::string& text) { return WithOffset(text, "SO-50", 20, ""); });
  EXPECT_FALSE(refused);
  // Comparing the whole content shows that neither the offset was added nor the end dropped.
  EXPECT_EQ(test_support::ReadFile(path), large);
}

TEST(RadioFile, MissingIsEmptyAndAFolderIsNamed) {
  const auto folder = test_support::FreshFolder("radio-file");
  // This read has to come before the folder is created: a missing file is no problem, just a list
  // without channels.
  const RadioFile missing = ReadRadioFile((folder / "RADIO.TXT").string());
  EXPECT_TRUE(missing.channels.empty());
  EXPECT_TRUE(missing.problems.empty());
  std::filesystem::create_directory(folder / "RADIO.TXT");
  const RadioFile dir = ReadRadioFile((folder / "RADIO.TXT").string());
  ASSERT_EQ(dir.problems.size(), 1u);
  // rfind from position 0 tests that the message starts with this prefix; the reason after it is
  // left open.
  EXPECT_EQ(dir.problems[0].rfind((folder / "RADIO.TXT").string() + " cannot be read: ", 0), 0u) << dir.problems[0];
}

}  // namespace
}  // namespace files
