// The editor's dialog run in this process on a virtual PC, where the beeps, the colours
// and the cursor can be seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "element-editor/editor.h"
#include "screen/headless_frontend.h"
#include "tests/element-editor/records.h"
#include "tests/support/key_script.h"
#include "tests/support/run_program.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;
using test_support::ScreenRow;

// A screen row: `left` from column 1, `entry` from column 45.
std::string At45(std::string left, const std::string& entry) {
  left.resize(44, ' ');
  return left + entry;
}

struct Dialog {
  screen::Pc pc;
  screen::ProgramEnd end;
  std::string file;

  std::string Row(int row) { return ScreenRow(pc.TextDump(), row); }
  bool Reverse(int row, int column) {
    const screen::Cell& c = pc.CellAt(row, column);
    return c.fg == 0 && c.bg == 7;
  }
  bool Normal(int row, int column) {
    const screen::Cell& c = pc.CellAt(row, column);
    return c.fg == 7 && c.bg == 0;
  }
};

// Runs the dialog on `start` until the script is used up or the menu's E.
void RunDialog(Dialog& d, const std::string& start, const std::string& keys) {
  static int runs = 0;
  fs::path folder = test_support::FreshFolder("element-editor-dialog-" + std::to_string(++runs));
  test_support::WriteFile(folder / "ELEMENTS.DAT", start);
  std::vector<screen::ScriptItem> items = test_support::KeyScript(keys);
  std::unique_ptr<screen::Frontend> frontend = screen::MakeHeadlessFrontend(std::move(items));
  d.pc.SetFrontend(frontend.get());
  try {
    element_editor::ElementEditor((d.pc), (folder / "ELEMENTS.DAT").string()).Run();
  } catch (const screen::ProgramEnd& end) {
    d.end = end;
  }
  d.pc.SetFrontend(nullptr);
  d.file = test_support::ReadFile(folder / "ELEMENTS.DAT");
}

struct BeepCase {
  const char* what;
  std::string keys;
  int beeps;
};

void PrintTo(const BeepCase& c, std::ostream* os) { *os << c.what; }

class ElementEditorBeeps : public ::testing::TestWithParam<BeepCase> {};

TEST_P(ElementEditorBeeps, RefusedKeysAndAnswers) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), GetParam().keys);
  EXPECT_EQ(d.pc.beepCount(), GetParam().beeps) << d.pc.TextDump();
  EXPECT_EQ(d.file, ThreeSatellites());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ElementEditorBeeps,
    ::testing::Values(
        BeepCase{"menu_letters", "xZ1 E", 4},
        BeepCase{"menu_two_code_keys", "<F9><F10><Esc>E", 3},
        BeepCase{"insert_question", "Aq<F9>A", 2},
        BeepCase{"positions", "AY0\n4\nabc\n-1\n", 4},
        BeepCase{"position_accepted", "AY3\n", 0},
        BeepCase{"position_sign_or_blank_first", "AY+2\n 2\n-2\n", 3},
        BeepCase{"name_keys", "AN <F9>.-_A", 5},
        BeepCase{"number_keys", "AN\nx<F10>+1", 3},
        BeepCase{"number_too_big", "AN\n32768\n", 1},
        BeepCase{"duplicate_name", "ANUO9\n", 1},
        BeepCase{"confirmation", "AN\n" + kFO12Numbers + "q<F9>", 2},
        BeepCase{"change_question", "CUO9\nA<F9>", 2},
        BeepCase{"delete_question", "DUO9\nA<F10>N", 2}),
    [](const auto& tested) { return std::string(tested.param.what); });

TEST(ElementEditorDialog, EmptyFileAcceptsNoPosition) {
  Dialog d;
  RunDialog(d, "", "AY1\n0\n");
  EXPECT_EQ(d.pc.beepCount(), 2);
  EXPECT_EQ(d.Row(7), "Do you wish to insert the record in a specific position (Y/N/Abort)?");
  EXPECT_EQ(d.Row(8), "Which position ( 1 to 0 ) ? 1");
  EXPECT_EQ(d.Row(9), "Which position ( 1 to 0 ) ? 0");
  EXPECT_EQ(d.Row(10), "Which position ( 1 to 0 ) ?");
}

TEST(ElementEditorDialog, PositionPromptAndTheQuestionAgain) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "AY4\n\n");
  const int question = 10;  // below the list of three and the menu
  EXPECT_EQ(d.Row(question), "Do you wish to insert the record in a specific position (Y/N/Abort)?");
  EXPECT_EQ(d.Row(question + 1), "Which position ( 1 to 3 ) ? 4");
  EXPECT_EQ(d.Row(question + 2), "Which position ( 1 to 3 ) ?");
  EXPECT_EQ(d.Row(question + 3), "Do you wish to insert the record in a specific position (Y/N/Abort)?");
}

TEST(ElementEditorDialog, EditingRowsInReverseThenNormal) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "AN");  // waits in the name entry
  EXPECT_FALSE(d.pc.cursorVisible());
  EXPECT_EQ(d.Row(3), At45("Satellite       =", "?"));
  EXPECT_TRUE(d.Reverse(3, 1));
  EXPECT_TRUE(d.Reverse(3, 29));  // the ten blanks of PreviousName
  EXPECT_TRUE(d.Normal(3, 30));
  EXPECT_EQ(d.pc.CursorRow(), 3);
  EXPECT_EQ(d.pc.CursorColumn(), 45);

  Dialog e;
  RunDialog(e, ThreeSatellites(), "ANFO12\n");  // waits on Epoch Year
  EXPECT_EQ(e.Row(3), "Satellite       =  FO12");
  EXPECT_TRUE(e.Normal(3, 1));
  EXPECT_EQ(e.Row(4), At45("Epoch Year      =  0", "?"));
  EXPECT_TRUE(e.Reverse(4, 1));
  EXPECT_TRUE(e.Reverse(4, 21));  // the blank after the value
  EXPECT_TRUE(e.Normal(4, 22));
}

TEST(ElementEditorDialog, RefusedValueShowsTheRowAgainWithTheOldValue) {
  Dialog d;
  // Name, Epoch Year and Epoch Day kept; Inclination typed.
  RunDialog(d, ThreeSatellites(), "CUO9\nY\n\n\n1E39");
  EXPECT_EQ(d.Row(6), At45("Inclination     =  97.6", "1E39"));
  Dialog e;
  RunDialog(e, ThreeSatellites(), "CUO9\nY\n\n\n1E39\n");  // refused: asked again
  EXPECT_EQ(e.pc.beepCount(), 1);
  EXPECT_EQ(e.Row(6), At45("Inclination     =  97.6", "?"));
  EXPECT_TRUE(e.Reverse(6, 1));
  EXPECT_EQ(e.pc.CursorRow(), 6);
  EXPECT_EQ(e.pc.CursorColumn(), 45);
  EXPECT_EQ(e.Row(7), "R.A.A.N.        =  210.1");  // not reached yet
}

TEST(ElementEditorDialog, DuplicateMessageDismissedClearsTheEntry) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "ANAO10\nX");  // X dismisses and starts the new name
  EXPECT_EQ(d.Row(20), "");
  EXPECT_EQ(d.Row(3), At45("Satellite       =", "X"));
  EXPECT_EQ(d.pc.CursorColumn(), 46);
}

TEST(ElementEditorDialog, DuplicateMessageHasNoLineEndAndTheMarkerIsNotShownAgain) {
  const std::string message = "AO10 is already in the file.  Select another name.";
  Dialog d;
  RunDialog(d, ThreeSatellites(), "ANAO10\n");  // waits for the key that dismisses it
  EXPECT_EQ(d.Row(20), message);
  EXPECT_EQ(d.pc.CursorRow(), 20);
  EXPECT_EQ(d.pc.CursorColumn(), static_cast<int>(message.size()) + 1);
  EXPECT_EQ(d.pc.beepCount(), 1);

  Dialog e;
  RunDialog(e, ThreeSatellites(), "ANAO10\n<BS>");  // Backspace dismisses it and does nothing
  EXPECT_EQ(e.Row(20), "");
  EXPECT_EQ(e.Row(3), "Satellite       =");  // the ten blanks at column 45, no "?"
  EXPECT_EQ(e.pc.CursorRow(), 3);
  EXPECT_EQ(e.pc.CursorColumn(), 45);
  EXPECT_EQ(e.pc.beepCount(), 1);
}

TEST(ElementEditorDialog, SearchPromptAndDeleteQuestionBelowTheList) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "DUO9\n");  // waits for Y or N
  EXPECT_EQ(d.Row(8), "a satellite record or Exit (E) from this program?");
  EXPECT_EQ(d.Row(9), "");
  EXPECT_EQ(d.Row(10), "Which satellite ? UO9");
  EXPECT_EQ(d.Row(11), "");
  EXPECT_EQ(d.Row(12), "DO YOU REALLY MEAN IT (Y/N)?");
  EXPECT_EQ(d.pc.CursorRow(), 13);
  EXPECT_EQ(d.pc.CursorColumn(), 1);
}

TEST(ElementEditorDialog, ChangeYBlanksTheQuestionRow) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "CUO9\nY");  // waits in the name entry
  EXPECT_EQ(d.Row(16), "");
  EXPECT_EQ(d.Row(3), At45("Satellite       =  UO9", "?"));
  EXPECT_TRUE(d.Reverse(3, 1));
  EXPECT_TRUE(d.Reverse(3, 29));  // the stored name field, blanks included
  EXPECT_TRUE(d.Normal(3, 30));
  EXPECT_EQ(d.Row(14), "Beacon Freq.    =  145.825");
}

TEST(ElementEditorDialog, LowerCaseKeysWorkAsCapitals) {
  // a: the duplicate-name check runs; y saves; d deletes Q again; e ends.
  Dialog d;
  RunDialog(d, ThreeSatellites(), "anUO9\nQ\n" + kFO12Numbers + "ydQ\nye");
  EXPECT_EQ(d.pc.beepCount(), 1);
  EXPECT_EQ(d.end.handOver, "ORBHOME");
  EXPECT_EQ(d.file, ThreeSatellites() + ZeroSlots(16) + EmptySlot());
}

TEST(ElementEditorDialog, ConfirmationLandsOnRow16AndNBlanksIt) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "ANFO12\n" + kFO12Numbers + "N");
  EXPECT_EQ(d.Row(16), "");
  EXPECT_EQ(d.Row(3), At45("Satellite       =  FO12", "?"));
  EXPECT_TRUE(d.Reverse(3, 20));  // PreviousName is now the name as edited
}

TEST(ElementEditorDialog, MenuEHandsOverToOrbhome) {
  Dialog d;
  RunDialog(d, ThreeSatellites(), "e");
  EXPECT_EQ(d.end.status, 0);
  EXPECT_EQ(d.end.handOver, "ORBHOME");
}

}  // namespace
}  // namespace editor_test
