/*
 * Prints to the 25 by 80 text screen of Pc and reads back cells, whole rows and the cursor,
 * counting rows and columns from 1. Each test builds its own Pc, so no screen, colour or pending
 * wrap carries over. Rows come back padded with blanks, which is why most row checks pass through
 * Trimmed first. Only the bell test attaches a recording front-end; the others need nothing but
 * the Pc.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/pc.h"
#include "tests/screen/test_frontend.h"

namespace {

using screen::Pc;
using screen_test::PcWithKeys;

// For an empty or all-blank string the search gives npos, and npos + 1 wraps to 0, so everything
// is erased. For "hi  " it gives 1, and erasing starts at 2.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(TextScreen, StartsClearedWhiteOnBlackWithTheCursorHome) {
  Pc pc;
  EXPECT_EQ(pc.CursorRow(), 1);
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_FALSE(pc.graphicsMode());
  const screen::Cell& cell = pc.CellAt(13, 40);
  EXPECT_EQ(cell.ch, ' ');
  EXPECT_EQ(cell.fg, 7);
  EXPECT_EQ(cell.bg, 0);
}

TEST(TextScreen, PrintPlacesCharactersWithTheCurrentColours) {
  Pc pc;
  pc.Locate(3, 10);
  pc.Color(31, 4);
  pc.Print("AB");
  EXPECT_EQ(pc.CellAt(3, 10).ch, 'A');
  EXPECT_EQ(pc.CellAt(3, 11).ch, 'B');
  EXPECT_EQ(pc.CellAt(3, 11).fg, 31);
  EXPECT_EQ(pc.CellAt(3, 11).bg, 4);
  EXPECT_EQ(pc.CellAt(3, 12).fg, 7);  // untouched
  EXPECT_EQ(pc.CursorRow(), 3);
  EXPECT_EQ(pc.CursorColumn(), 12);
}

TEST(TextScreen, ColumnEightyLeavesTheWrapPendingUntilTheNextCharacter) {
  Pc pc;
  pc.Locate(1, 1);
  pc.Print("top");
  pc.Locate(25, 1);
  const std::string full(80, 'x');
  pc.Print(full);
  // The bottom row is full but nothing has scrolled yet.
  EXPECT_EQ(Trimmed(pc.RowText(1)), "top");
  EXPECT_EQ(pc.RowText(25), full);
  EXPECT_EQ(pc.CursorRow(), 25);
  EXPECT_EQ(pc.CursorColumn(), 80);
  EXPECT_TRUE(pc.wrapPending());
  // The next character wraps, and on row 25 that scrolls.
  pc.Print("y");
  EXPECT_EQ(Trimmed(pc.RowText(1)), "");
  EXPECT_EQ(pc.RowText(24), full);
  EXPECT_EQ(Trimmed(pc.RowText(25)), "y");
  EXPECT_EQ(pc.CursorColumn(), 2);
}

TEST(TextScreen, LineEndAfterAFullRowGivesNoEmptyRow) {
  Pc pc;
  // The cursor is still on row 1 with a wrap pending. The line feed uses up that wrap instead of
  // adding a second move, so "b" lands on row 2, not 3.
  pc.Print(std::string(80, 'a'));
  pc.Print("\nb");
  EXPECT_EQ(Trimmed(pc.RowText(2)), "b");
  pc.Locate(5, 75);
  // Six characters from column 75 end exactly in column 80, so PrintLine too meets a pending wrap
  // and must go to row 6, not 7.
  pc.Print(std::string(6, 'c'));
  pc.PrintLine();
  EXPECT_EQ(pc.CursorRow(), 6);
  EXPECT_EQ(pc.CursorColumn(), 1);
}

TEST(TextScreen, LineEndOnTheBottomRowScrollsEverythingUp) {
  Pc pc;
  pc.Print("first");
  pc.Locate(2, 1);
  pc.Print("second");
  pc.Locate(25, 1);
  pc.PrintLine("last");
  EXPECT_EQ(Trimmed(pc.RowText(1)), "second");
  EXPECT_EQ(Trimmed(pc.RowText(24)), "last");
  EXPECT_EQ(Trimmed(pc.RowText(25)), "");
  EXPECT_EQ(pc.CursorRow(), 25);
  EXPECT_EQ(pc.CursorColumn(), 1);
}

TEST(TextScreen, ControlCharactersInPrintedText) {
  struct Case {
    std::string text;
    int rowOfB;
  };
  const Case cases[] = {
      {"a\r\nb", 2},    // CR LF is one line end
      {"a\nb", 2},      // LF alone
      {"a\rb", 2},      // CR alone
      {"a\n\rb", 3},    // LF CR is two
      {"a\r\n\r\nb", 3},
  };
  for (const Case& c : cases) {
    Pc pc;
    pc.Print(c.text);
    EXPECT_EQ(Trimmed(pc.RowText(1)), "a") << c.text.size();
    EXPECT_EQ(Trimmed(pc.RowText(c.rowOfB)), "b") << "case of " << c.text.size() << " bytes";
  }
  // CR at the end of one print and LF at the start of the next are still one line end.
  Pc pc;
  // "b" on row 2 rather than 3 shows that a final CR is remembered between calls.
  pc.Print("a\r");
  pc.Print("\nb");
  EXPECT_EQ(Trimmed(pc.RowText(2)), "b");
}

TEST(TextScreen, BellBeepsWithoutPrintingAndOtherControlsPrint) {
  PcWithKeys t;
  t.pc.Print("a\ab\x01");
  EXPECT_EQ(t.pc.beepCount(), 1);
  EXPECT_EQ(t.keys.beeps, 1);
  // The bell takes up no cell, so "b" directly follows "a", while byte 1 is stored as a character.
  EXPECT_EQ(t.pc.RowText(1).substr(0, 3), "ab\x01");
  EXPECT_GT(t.keys.changes, 0);
}

TEST(TextScreen, BackspaceMovesLeftAcrossTheRowStart) {
  Pc pc;
  pc.Locate(4, 1);
  pc.Print("\bz");
  EXPECT_EQ(pc.CellAt(3, 80).ch, 'z');
}

TEST(TextScreen, ClsClearsWithTheCurrentBackground) {
  Pc pc;
  pc.Print("text");
  pc.Color(14, 1);
  pc.Cls();
  EXPECT_EQ(pc.CellAt(1, 1).ch, ' ');
  EXPECT_EQ(pc.CellAt(1, 1).bg, 1);
  EXPECT_EQ(pc.CursorRow(), 1);
  pc.SetTextMode();  // back to white on black
  pc.Print("x");
  EXPECT_EQ(pc.CellAt(1, 1).fg, 7);
  // Nothing was printed here after Cls gave it background 1, so 0 shows that SetTextMode itself
  // cleared the screen.
  EXPECT_EQ(pc.CellAt(2, 1).bg, 0);
}

TEST(TextScreen, DumpHasTwentyFiveLinesWithTrailingBlanksCut) {
  Pc pc;
  pc.Locate(2, 3);
  pc.Print("hi  ");
  pc.Locate(25, 80);
  pc.Print("z");
  const std::string dump = pc.TextDump();
  // Row 1 is the first line end, row 2 is "  hi", rows 3 to 24 are the 22 empty lines, and row 25
  // keeps its 79 leading blanks. The "z" in column 80 only leaves a wrap pending, so nothing
  // scrolls.
  std::string expected = "\n  hi\n" + std::string(22, '\n') + std::string(79, ' ') + "z\n";
  EXPECT_EQ(dump, expected);
}

}  // namespace
