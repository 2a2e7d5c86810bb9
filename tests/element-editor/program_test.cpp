// The element-editor program run headless under key scripts: ELEMENTS.DAT compared
// byte for byte, and the screen where it matters.
#include <array>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/element-editor/records.h"
#include "tests/support/run_program.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;
using test_support::ScreenRow;

struct Outcome {
  test_support::Run run;
  std::string file;  // ELEMENTS.DAT afterwards
  fs::path folder;
};

// A fresh folder holding `start` as ELEMENTS.DAT.
fs::path FolderWith(const std::string& start) {
  static int folders = 0;
  fs::path folder = test_support::FreshFolder("element-editor-" + std::to_string(++folders));
  test_support::WriteFile(folder / "ELEMENTS.DAT", start);
  return folder;
}

// Runs the editor in `folder` under the key script.
Outcome EditIn(const fs::path& folder, const std::string& keys) {
  Outcome out;
  out.folder = folder;
  out.run = test_support::RunHeadless(EDITOR_BINARY, folder, keys);
  out.file = test_support::ReadFile(folder / "ELEMENTS.DAT");
  return out;
}

Outcome Edit(const std::string& start, const std::string& keys) {
  return EditIn(FolderWith(start), keys);
}

// Ended by the menu's E: the hand-over to the menu.
void ExpectHandOver(const Outcome& out) {
  EXPECT_EQ(out.run.status, 0) << out.run.stderrText << out.run.screen;
  EXPECT_NE(out.run.stderrText.find("ORBHOME"), std::string::npos) << out.run.stderrText;
}

// The list as shown below "Update complete." or "Record not found" (from row 2).
void ExpectListBelowMessage(const std::string& screen, const std::string& message,
                            std::initializer_list<const char*> names) {
  EXPECT_EQ(ScreenRow(screen, 1), message) << screen;
  EXPECT_EQ(ScreenRow(screen, 2), "Elements for the following satellites are in the file:");
  int row = 4;
  for (const char* name : names) EXPECT_EQ(ScreenRow(screen, row++), name) << screen;
  EXPECT_EQ(ScreenRow(screen, row), "");
  EXPECT_EQ(ScreenRow(screen, row + 1), "Do you wish to Add (A), Change/View (C) or Delete (D)");
  EXPECT_EQ(ScreenRow(screen, row + 2), "a satellite record or Exit (E) from this program?");
}

// The record screen's rows 3 to 14: each field's label and the value shown, in field
// order. The decay rate is shown in exponent form: only its first digit is given.
void ExpectRecordRows(const std::string& screen, const std::array<std::string, 12>& values) {
  static const char* const kLabels[12] = {"Satellite       =  ", "Epoch Year      =  ", "Epoch Day       =  ",
                                          "Inclination     =  ", "R.A.A.N.        =  ", "Eccentricity    =  ",
                                          "Arg. Of Perigee =  ", "Mean Anomaly    =  ", "Mean Motion     =  ",
                                          "Decay Rate      =  ", "Epoch Orbit No. =  ", "Beacon Freq.    =  "};
  constexpr std::size_t kDecayRate = 9;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int row = 3 + static_cast<int>(i);
    const std::string expected = kLabels[i] + values[i];
    const std::string shown = ScreenRow(screen, row);
    if (i == kDecayRate)
      EXPECT_EQ(shown.substr(0, expected.size()), expected) << "row " << row;
    else
      EXPECT_EQ(shown, expected) << "row " << row;
  }
}

TEST(ElementEditorAdd, AppendsBehindTheListedRecords) {
  // Backspace on nothing does nothing; "FO13<BS>2" is "FO12".
  Outcome out = Edit(ThreeSatellites(), "AN<BS>FO13<BS>2\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(kFO12));
  ExpectListBelowMessage(out.run.screen, "Update complete.", {"AO10", "UO9", "RS5", "FO12"});

  // A few fields of slot 4 checked by hand against the record layout.
  std::string slot4 = Slot(out.file, 4);
  EXPECT_EQ(slot4.substr(0, 10), "FO12      ");
  EXPECT_EQ(slot4.substr(10, 2), std::string("\x57\x00", 2));          // 87
  EXPECT_EQ(slot4.substr(20, 4), std::string("\x00\x00\x48\x86", 4));  // 50.0
  EXPECT_EQ(slot4.substr(32, 4), std::string("\x00\x00\x34\x87", 4));  // 90.0
  EXPECT_EQ(slot4.substr(56, 2), std::string("\xD2\x04", 2));          // 1234
}

TEST(ElementEditorAdd, InsertsAtPositionOneAndMovesTheOthersDown) {
  Outcome out = Edit(ThreeSatellites(), "AY1\nFO12\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  // Slot 20 is written first, so the file becomes 20 slots long, slots 5..20 zero.
  EXPECT_EQ(out.file, Bytes({kFO12, kAO10, kUO9, kRS5}) + ZeroSlots(16));
  ExpectListBelowMessage(out.run.screen, "Update complete.", {"FO12", "AO10", "UO9", "RS5"});
}

TEST(ElementEditorAdd, NewSatelliteScreenAsTyped) {
  // The script ends at "Is this correct?": the screen of the new record stands.
  Outcome out = Edit(ThreeSatellites(), "AN FO12\n" + kFO12Numbers);
  EXPECT_EQ(out.run.status, 3);
  const std::string& s = out.run.screen;
  EXPECT_EQ(ScreenRow(s, 1), "");
  EXPECT_EQ(ScreenRow(s, 2), "New satellite. Input following items:");
  ExpectRecordRows(s, {"FO12", "87", "100.5", "50", "10.25", ".001", "90", "270", "12.5", "1", "1234", "435.8"});
  EXPECT_EQ(ScreenRow(s, 16), "Is this correct? (Y/N)");
  EXPECT_EQ(out.file, ThreeSatellites());
}

// Position answers for a file of three satellites; slot 0 means appended.
struct PositionCase {
  const char* answers;  // after "AY"
  int slot;
};

// A test name from the keys of a case: letters and digits kept, all else '_'.
std::string NameOf(std::string text) {
  for (char& ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text;
}

// Shown beside the test names instead of the bytes of the case.
void PrintTo(const PositionCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.answers)) << " -> slot " << c.slot;
}

class ElementEditorPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(ElementEditorPosition, AnswerChoosesTheSlot) {
  const PositionCase& c = GetParam();
  Outcome out = Edit(ThreeSatellites(), std::string("AY") + c.answers + "FO12\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  std::string expected;
  if (c.slot == 0) {
    expected = ThreeSatellites() + Bytes(kFO12);
  } else {
    ElementRecord old[] = {kAO10, kUO9, kRS5};
    for (int slot = 1; slot <= 4; ++slot)
      expected += slot < c.slot ? Bytes(old[slot - 1]) : slot == c.slot ? Bytes(kFO12) : Bytes(old[slot - 2]);
    expected += ZeroSlots(16);
  }
  EXPECT_EQ(out.file, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ElementEditorPosition,
    ::testing::Values(PositionCase{"0\n4\nabc\n3\n", 3},  // 0, 4 and text refused, then 3
                      PositionCase{"3.6\n", 4},           // rounds to 4: append after the shift
                      PositionCase{"1.4\n", 1},
                      PositionCase{"2e0\n", 2},
                      PositionCase{"\nN", 0},             // empty: the question again, then N
                      PositionCase{"\nY2\n", 2},
                      // a number must begin the answer: a plus sign or a blank gives 0
                      PositionCase{"+1\n 1\n2\n", 2}),
    [](const auto& tested) { return "answers_" + NameOf(tested.param.answers); });

TEST(ElementEditorAdd, FullFileGivesTheMaximumMessageAndChangesNothing) {
  Outcome shown = Edit(TwentySatellites(), "A");  // ends at the key wait
  EXPECT_EQ(shown.run.status, 3);
  EXPECT_EQ(ScreenRow(shown.run.screen, 1), "Maximum of 20 satellites already in file.");
  EXPECT_EQ(ScreenRow(shown.run.screen, 2), "Depress any key to continue.");
  EXPECT_EQ(shown.file, TwentySatellites());

  Outcome out = Edit(TwentySatellites(), "AxE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, TwentySatellites());
}

TEST(ElementEditorAdd, EmptyNameIsSavedAsUnknown) {
  Outcome out = Edit(ThreeSatellites(), "AN\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(Named(kFO12, "UNKNOWN")));
}

TEST(ElementEditorAdd, LongNameIsShownWholeAndStoredCut) {
  Outcome shown = Edit(ThreeSatellites(), "ANABCDEFGHIJKLMNO\n" + kFO12Numbers);
  EXPECT_EQ(ScreenRow(shown.run.screen, 3), "Satellite       =  ABCDEFGHIJKLMNO");

  Outcome out = Edit(ThreeSatellites(), "ANABCDEFGHIJKLMNO\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(Slot(out.file, 4).substr(0, 10), "ABCDEFGHIJ");
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(Named(kFO12, "ABCDEFGHIJ")));
}

TEST(ElementEditorAdd, EditingAgainStartsFromTheValuesAsEdited) {
  // N at "Is this correct?": the name and every number as typed stand; Enter keeps them.
  Outcome out = Edit(ThreeSatellites(), "ANFO12\n" + kFO12Numbers + "N\n" +
                                            std::string(10, '\n') + "99\nYE");
  ExpectHandOver(out);
  ElementRecord expected = kFO12;
  expected.BeaconFreq = 99;
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(expected));
}

TEST(ElementEditorDuplicateName, MessageOnRow20) {
  Outcome out = Edit(ThreeSatellites(), "ANUO9\n");  // ends at the key that dismisses it
  EXPECT_EQ(out.run.status, 3);
  EXPECT_EQ(ScreenRow(out.run.screen, 20), "UO9 is already in the file.  Select another name.");
  EXPECT_EQ(out.file, ThreeSatellites());
}

struct DuplicateCase {
  const char* keys;  // the name keys after "AN"
  const char* name;  // the name saved
};

void PrintTo(const DuplicateCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.keys)) << " -> " << c.name;
}

class ElementEditorDuplicateNames : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(ElementEditorDuplicateNames, DismissingKeyStartsTheNewName) {
  const DuplicateCase& c = GetParam();
  Outcome out = Edit(ThreeSatellites(), std::string("AN") + c.keys + kFO12Numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(Named(kFO12, c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ElementEditorDuplicateNames,
    ::testing::Values(DuplicateCase{"UO9\nXYZ\n", "XYZ"},        // X dismisses and is kept
                      DuplicateCase{"UO9\n\n", "UNKNOWN"},       // Enter: empty name
                      DuplicateCase{"UO9\n<BS>AB\n", "AB"},      // Backspace on nothing
                      DuplicateCase{"UO9\nRS5\nQ\n", "Q"},       // a second duplicate
                      DuplicateCase{"uo9\n", "uo9"},             // case counts
                      DuplicateCase{"UO9x\n", "UO9x"}),
    [](const auto& tested) { return "keys_" + NameOf(tested.param.keys); });

TEST(ElementEditorDuplicateName, DeletedNameCanBeAddedAgain) {
  Outcome out = Edit(ThreeSatellites(), "DUO9\nYANUO9\n" + kFO12Numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, Bytes({kAO10, kRS5, Named(kFO12, "UO9")}) + ZeroSlots(16) + EmptySlot());
}

TEST(ElementEditorChange, ShowsTheRecordAndNLeavesItAlone) {
  Outcome shown = Edit(ThreeSatellites(), "CUO9\n");  // ends at the question
  const std::string& s = shown.run.screen;
  EXPECT_EQ(ScreenRow(s, 1), "");
  EXPECT_EQ(ScreenRow(s, 2), "");
  ExpectRecordRows(s, {"UO9", "86", "151.5", "97.6", "210.1", ".0003", "80.2", "280", "15.289", "5", "24000",
                       "145.825"});
  EXPECT_EQ(ScreenRow(s, 15), "");
  EXPECT_EQ(ScreenRow(s, 16), "Do you wish to update elements for this satellite (Y/N)?");

  Outcome out = Edit(ThreeSatellites(), "CUO9\nNE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites());
}

TEST(ElementEditorChange, EnterKeepsEveryValue) {
  Outcome out = Edit(ThreeSatellites(), "CUO9\nY\n" + kKeepNumbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites());
  ExpectListBelowMessage(out.run.screen, "Update complete.", {"AO10", "UO9", "RS5"});
}

TEST(ElementEditorChange, TypedTextGivesItsLeadingNumber) {
  // Epoch Year "5-", Epoch Day "1D2", Inclination "1.2.3", R.A.A.N. a lone "-",
  // Eccentricity ".5e-1", Arg. Of Perigee "7e" (no exponent digits), the rest kept.
  Outcome out = Edit(ThreeSatellites(),
                     "CUO9\nY\n5-\n1D2\n1.2.3\n-\n.5e-1\n7e\n" + std::string(5, '\n') + "YE");
  ExpectHandOver(out);
  ElementRecord changed = kUO9;
  changed.EpochYear = 5;
  changed.EpochDay = 100;
  changed.Inclination = 1.2f;
  changed.RAAN = 0;
  changed.Eccentricity = .05f;
  changed.ArgPerigee = 7;
  EXPECT_EQ(out.file, Bytes({kAO10, changed, kRS5}));
}

TEST(ElementEditorChange, YChangesInPlaceAndAcceptsAnotherRecordsName) {
  // The duplicate-name check runs only when adding.
  Outcome out = Edit(ThreeSatellites(), "CUO9\nYAO10\n\n\n98.1\n" + std::string(8, '\n') + "YE");
  ExpectHandOver(out);
  ElementRecord changed = Named(kUO9, "AO10");
  changed.Inclination = 98.1f;
  EXPECT_EQ(out.file, Bytes({kAO10, changed, kRS5}));
}

TEST(ElementEditorSearch, OtherLetterCaseIsNotFound) {
  for (const char* keys : {"Cuo9\nE", "Duo9\nE", "CUO\nE", "CUO9 X\nE"}) {
    SCOPED_TRACE(keys);
    Outcome out = Edit(ThreeSatellites(), keys);
    ExpectHandOver(out);
    EXPECT_EQ(out.file, ThreeSatellites());
    ExpectListBelowMessage(out.run.screen, "Record not found", {"AO10", "UO9", "RS5"});
  }
}

TEST(ElementEditorSearch, LongAnswersAndNamesAreCutToTen) {
  // A stored name of ten characters: a longer answer is cut and finds it, and a longer
  // new name is cut before it is compared.
  const std::string start = Bytes({kAO10, Named(kUO9, "ABCDEFGHIJ"), kRS5});
  Outcome found = Edit(start, "CABCDEFGHIJKL\n");  // ends at the update question
  EXPECT_EQ(ScreenRow(found.run.screen, 3), "Satellite       =  ABCDEFGHIJ");
  EXPECT_EQ(ScreenRow(found.run.screen, 16), "Do you wish to update elements for this satellite (Y/N)?");

  Outcome taken = Edit(start, "ANABCDEFGHIJXY\n");  // ends at the key that dismisses it
  EXPECT_EQ(ScreenRow(taken.run.screen, 20),
            "ABCDEFGHIJXY is already in the file.  Select another name.");
  EXPECT_EQ(taken.file, start);
}

TEST(ElementEditorSearch, WayBackWithoutChange) {
  // Abort, N, and an empty satellite name all lead back to the cleared list.
  for (const char* keys : {"AAE", "AY\nAE", "CUO9\nNE", "DUO9\nNE", "C\nE", "D\nE"}) {
    SCOPED_TRACE(keys);
    Outcome out = Edit(ThreeSatellites(), keys);
    ExpectHandOver(out);
    EXPECT_EQ(out.file, ThreeSatellites());
    EXPECT_EQ(ScreenRow(out.run.screen, 1),
              "Elements for the following satellites are in the file:");
  }
}

TEST(ElementEditorDelete, FromThreeRecordsTheFileBecomes20Long) {
  Outcome out = Edit(ThreeSatellites(), "DUO9\nYE");
  ExpectHandOver(out);
  // Slot 3 takes slot 4 (never written: zeros) and so on; slot 20 gets the empty record.
  EXPECT_EQ(out.file, Bytes({kAO10, kRS5}) + ZeroSlots(17) + EmptySlot());
  ExpectListBelowMessage(out.run.screen, "Update complete.", {"AO10", "RS5"});
}

TEST(ElementEditorDelete, Slot20OfAFullFile) {
  Outcome out = Edit(TwentySatellites(), "DSAT20\nYE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, TwentySatellites().substr(0, 19 * 62) + EmptySlot());
}

TEST(ElementEditorFile, BytesBeyondSlot20AreKept) {
  const std::string beyond = std::string("bytes beyond slot 20\x01\x02", 22) + std::string(40, '\xFF');
  {
    Outcome out = Edit(TwentySatellites() + beyond, "DSAT05\nYE");
    ExpectHandOver(out);
    std::string t = TwentySatellites();
    EXPECT_EQ(out.file, t.substr(0, 4 * 62) + t.substr(5 * 62, 15 * 62) + EmptySlot() + beyond);
  }
  {
    const std::string start = ThreeSatellites() + ZeroSlots(17) + beyond;
    Outcome out = Edit(start, "AY1\nFO12\n" + kFO12Numbers + "YE");
    ExpectHandOver(out);
    EXPECT_EQ(out.file, Bytes({kFO12, kAO10, kUO9, kRS5}) + ZeroSlots(16) + beyond);
  }
}

TEST(ElementEditorFile, MissingFileIsCreatedEmpty) {
  fs::path folder = test_support::FreshFolder("element-editor-missing");
  test_support::Run run = test_support::RunHeadless(EDITOR_BINARY, folder, "E");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(fs::exists(folder / "ELEMENTS.DAT"));
  EXPECT_EQ(fs::file_size(folder / "ELEMENTS.DAT"), 0u);
  EXPECT_EQ(ScreenRow(run.screen, 1), "Elements for the following satellites are in the file:");
  EXPECT_EQ(ScreenRow(run.screen, 3), "");
  EXPECT_EQ(ScreenRow(run.screen, 4), "Do you wish to Add (A), Change/View (C) or Delete (D)");
}

TEST(ElementEditorFile, UnreadableFileIsNamedAndLeftAlone) {
  fs::path folder = test_support::FreshFolder("element-editor-unreadable");
  fs::create_directory(folder / "ELEMENTS.DAT");  // cannot be read as a file, even by root
  test_support::Run run = test_support::RunHeadless(EDITOR_BINARY, folder, "x");
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(ScreenRow(run.screen, 1).find("ELEMENTS.DAT"), std::string::npos) << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 2), "Depress any key to continue.");
  EXPECT_TRUE(fs::is_directory(folder / "ELEMENTS.DAT"));
}

struct FitCase {
  int row;              // 4..14: the row whose first answer is refused
  const char* refused;  // does not fit the field
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << "row " << c.row << " " << c.refused; }

class ElementEditorFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ElementEditorFit, RefusedAndAskedAgain) {
  const FitCase& c = GetParam();
  // kFO12's numbers, with the refused answer typed first on row c.row.
  std::string numbers;
  std::size_t begin = 0;
  for (int row = 4; row <= 14; ++row) {
    std::size_t end = kFO12Numbers.find('\n', begin) + 1;
    if (row == c.row) numbers += std::string(c.refused) + "\n";
    numbers += kFO12Numbers.substr(begin, end - begin);
    begin = end;
  }
  Outcome out = Edit(ThreeSatellites(), "ANFO12\n" + numbers + "YE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(kFO12));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ElementEditorFit,
    ::testing::Values(FitCase{4, "32768"}, FitCase{4, "32767.5"}, FitCase{4, "-32769"},
                      FitCase{5, "1.7E38"}, FitCase{5, "1D309"}, FitCase{6, "1E39"},
                      FitCase{6, "1.71e38"}, FitCase{8, "-2E38"}, FitCase{11, "2D38"},
                      FitCase{12, "-1e400"}, FitCase{13, "40000"}, FitCase{14, "-1.8E38"},
                      // Values the field holds but no orbit model or radio can use.
                      FitCase{4, "100"}, FitCase{4, "-1"}, FitCase{5, "367"}, FitCase{5, ".5"},
                      FitCase{6, "180.5"}, FitCase{7, "-1"}, FitCase{8, "1"}, FitCase{9, "361"},
                      FitCase{10, "-.1"}, FitCase{11, "1.7E38"}, FitCase{11, "0"}, FitCase{11, "21"},
                      FitCase{11, "1E-30"}, FitCase{11, "9E-9"},
                      FitCase{12, "1.5"}, FitCase{13, "-1"}, FitCase{14, "1.7E38"}, FitCase{14, "-145.8"},
                      FitCase{14, "1E-30"}),
    [](const auto& tested) {
      return "row" + std::to_string(tested.param.row) + "_" + NameOf(tested.param.refused);
    });

TEST(ElementEditorFit, LimitsOfTheIntegerFieldsAreAccepted) {
  Outcome out = Edit(ThreeSatellites(), "ANFO12\n99.4\n" + std::string(8, '\n') + "32767.4\n\nYE");
  ExpectHandOver(out);
  ElementRecord expected = Named(ElementRecord{}, "FO12");
  expected.EpochYear = 99.4f;
  expected.EpochOrbit = 32767.4f;
  EXPECT_EQ(out.file, ThreeSatellites() + Bytes(expected));
  EXPECT_EQ(Slot(out.file, 4).substr(10, 2), std::string("\x63\x00", 2));
  EXPECT_EQ(Slot(out.file, 4).substr(56, 2), std::string("\xFF\x7F", 2));
}

TEST(ElementEditorFit, StoredValueThatCannotBeWrittenBackIsNamed) {
  // Slot 2's Inclination holds the largest MBF single, 1.7014E38: it reads, but is
  // beyond what the editor writes. Kept with Enter, Save refuses the record by name.
  std::string start = ThreeSatellites();
  start.replace(62 + 20, 4, std::string("\xFF\xFF\x7F\xFF", 4));
  const std::string keys = "CUO9\nY\n" + kKeepNumbers + "Y";
  Outcome shown = Edit(start, keys);
  EXPECT_EQ(shown.file, start);
  // The message from row 1 (it may take two rows), then the key prompt.
  std::string message = ScreenRow(shown.run.screen, 1) + ScreenRow(shown.run.screen, 2);
  EXPECT_NE(message.find("ELEMENTS.DAT"), std::string::npos) << shown.run.screen;
  EXPECT_NE(message.find("Inclination"), std::string::npos) << shown.run.screen;
  EXPECT_NE(shown.run.screen.find("\nDepress any key to continue.\n"), std::string::npos);

  Outcome out = Edit(start, keys + "xE");
  ExpectHandOver(out);
  EXPECT_EQ(out.file, start);
}

TEST(ElementEditorFile, InterruptedInsertionLeavesTheFileAsItWas) {
  // The program ends (script used up) while the inserted record is being edited: the
  // move of the later records is written only together with the new record.
  Outcome out = Edit(ThreeSatellites(), "AY1\nFO12\n87\n");
  EXPECT_EQ(out.run.status, 3);
  EXPECT_EQ(out.file, ThreeSatellites());
}

// Makes every file this process and its children write stop at `bytes`: a write
// beyond fails with EFBIG (SIGXFSZ ignored), whatever the user's rights, root included.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

struct WriteFailureCase {
  const char* what;
  std::string keys;  // up to and including the Y that saves
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.what; }

class ElementEditorWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(ElementEditorWriteFailure, FileUnchangedAndNamed) {
  // A file larger than the limit cannot be written again; the screen dump and the key
  // script stay below it.
  const std::string start = ThreeSatellites() + ZeroSlots(17) + std::string(3000, 'T');
  const std::string& keys = GetParam().keys;
  fs::path first = FolderWith(start), second = FolderWith(start);
  Outcome shown, out;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    shown = EditIn(first, keys);  // ends at the key wait after the message
    out = EditIn(second, keys + "xE");
  }
  EXPECT_EQ(shown.run.status, 3);
  EXPECT_EQ(shown.file, start);
  std::string row1 = ScreenRow(shown.run.screen, 1);
  EXPECT_NE(row1.find("ELEMENTS.DAT"), std::string::npos) << shown.run.screen;
  EXPECT_NE(row1.find("cannot be written"), std::string::npos) << shown.run.screen;
  EXPECT_EQ(ScreenRow(shown.run.screen, 2), "Depress any key to continue.");

  ExpectHandOver(out);
  EXPECT_EQ(out.file, start);
  // Back at the list, screen cleared.
  EXPECT_EQ(ScreenRow(out.run.screen, 1), "Elements for the following satellites are in the file:");
  // No temporary file left behind.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(out.folder)) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "ELEMENTS.DAT");
  }
  EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ElementEditorWriteFailure,
    ::testing::Values(WriteFailureCase{"append", "ANFO12\n" + kFO12Numbers + "Y"},
                      WriteFailureCase{"insert", "AY1\nFO12\n" + kFO12Numbers + "Y"},
                      WriteFailureCase{"change", "CUO9\nY\n\n\n98.1\n" + std::string(8, '\n') + "Y"},
                      WriteFailureCase{"delete", "DUO9\nY"}),
    [](const auto& tested) { return std::string(tested.param.what); });

}  // namespace
}  // namespace editor_test
