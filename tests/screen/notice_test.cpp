// The notice screens: lines from row 8, column 10, the prompt one blank row below, or
// the other places a layout gives; then the key that ends them.
#include "screen/notice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/screen/test_frontend.h"

namespace {

TEST(Notice, LinesThenThePromptOneRowBelow) {
  // The third layout value is the last row for lines and the fourth the lowest row number the
  // prompt may take. With 30 lines from row 8 the screen is full at row 25, and the prompt, due on
  // row 27, is held at 25.
  struct Case {
    const char* label;
    int lineCount;
    screen::NoticeLayout layout;
    int lastLineRow, promptRow;
  } cases[] = {
      {"three lines", 3, {}, 10, 12},
      {"one line, the prompt not above row 12", 1, {8, 10, screen::kRows, 12, false}, 8, 12},
      {"one line", 1, {}, 8, 10},
      {"lines cut at row 20", 30, {8, 10, 20, 0, true}, 20, 22},
      {"the prompt not below the bottom row", 30, {}, 25, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    screen_test::PcWithKeys run;
    run.pc.Print("earlier text");
    std::vector<std::string> lines;
    for (int i = 1; i <= c.lineCount; ++i) lines.push_back("line " + std::to_string(i));
    run.keys.Add({'k'});
    EXPECT_EQ(screen::ShowNotice(run.pc, lines, "PROMPT", c.layout), 'k');
    EXPECT_EQ(run.pc.RowText(1).find("earlier"), std::string::npos);
    // Not the same as lineCount when lines are cut: for the limit at row 20 it is 20 - 8 + 1 = 13
    // of the 30.
    const int shownLines = c.lastLineRow - c.layout.firstRow + 1;
    for (int i = 0; i < shownLines; ++i) {
      const int row = c.layout.firstRow + i;
      // With the prompt held at the bottom row it overwrites the last line, so that row is checked
      // for the prompt alone.
      if (row == c.promptRow) continue;
      const std::string line = "line " + std::to_string(i + 1);
      EXPECT_EQ(run.pc.RowText(row).substr(9, line.size() + 1), line + " ") << "row " << row;
    }
    EXPECT_EQ(run.pc.RowText(c.promptRow).substr(9, 6), "PROMPT");
    // When the layout asks for line ends, the prompt is followed by one too, which moves the
    // cursor down a row.
    EXPECT_EQ(run.pc.CursorRow(), c.layout.lineEnds ? c.promptRow + 1 : c.promptRow);
  }
}

// A row as shown, trailing blanks cut.
std::string Shown(const screen::Pc& pc, int row) {
  std::string text = pc.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(Notice, ThePromptInEachPlaceAndFlowingLines) {
  using screen::PromptPlace;
  // Five characters more than a row holds, so flowing text must continue at the left edge of the
  // next row.
  const std::string line85 = std::string(80, 'a') + "bbbbb";
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    screen::NoticeLayout layout;
    std::map<int, std::string> rows;  // every row not given is empty
    // Where no line end follows, the cursor rests just after the last text: a six-letter prompt
    // from column 10 ends at 16. In the case that starts at row 23 the prompt would need row 26
    // and is dropped, so the cursor stays after "three". At wrap width 10, "words PROMPT" is 12
    // characters long, so the prompt gets its own row.
    int cursorRow, cursorColumn;
  } cases[] = {
      {"the prompt on the next row", {"one"}, {.prompt = PromptPlace::NextRow},
       {{8, "         one"}, {9, "         PROMPT"}}, 9, 16},
      {"the prompt left out with the lines below the last row", {"one", "two", "three"},
       {.firstRow = 23, .column = 1, .prompt = PromptPlace::NextRow},
       {{23, "one"}, {24, "two"}, {25, "three"}}, 25, 6},
      {"the prompt after the last line", {"one", "two"}, {.prompt = PromptPlace::EndOfLastLine},
       {{8, "         one"}, {9, "         two PROMPT"}}, 9, 20},
      {"the prompt alone without lines", {}, {.prompt = PromptPlace::EndOfLastLine}, {{8, "         PROMPT"}}, 8, 16},
      {"the prompt wrapped with the last line", {"a long line of words"},
       {.column = 3, .prompt = PromptPlace::EndOfLastLine, .wrapWidth = 10},
       {{8, "  a long"}, {9, "  line of"}, {10, "  words"}, {11, "  PROMPT"}}, 11, 9},
      {"flowing from the top, a long line on two rows", {"first", line85},
       {.prompt = PromptPlace::NextRow, .flowing = true},
       {{1, "first"}, {2, std::string(80, 'a')}, {3, "bbbbb"}, {4, "PROMPT"}}, 5, 1},
      {"flowing after the earlier text, the prompt one blank row below", {"line"},
       {.flowing = true, .clearScreen = false}, {{1, "earlier textline"}, {3, "PROMPT"}}, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    screen_test::PcWithKeys run;
    run.pc.Print("earlier text");
    run.keys.Add({'k'});
    EXPECT_EQ(screen::ShowNotice(run.pc, c.lines, "PROMPT", c.layout), 'k');
    for (int row = 1; row <= screen::kRows; ++row) {
      const auto given = c.rows.find(row);
      // Rows absent from the map must be empty, which catches leftover earlier text as well as
      // misplaced lines.
      EXPECT_EQ(Shown(run.pc, row), given == c.rows.end() ? "" : given->second) << "row " << row;
    }
    EXPECT_EQ(run.pc.CursorRow(), c.cursorRow);
    EXPECT_EQ(run.pc.CursorColumn(), c.cursorColumn);
  }
}

TEST(Notice, AKeyTypedBeforeEndsItUnlessDiscarded) {
  for (const bool discard : {false, true}) {
    SCOPED_TRACE(discard ? "discarded" : "kept");
    screen_test::PcWithKeys run;
    run.pc.Type('a');  // typed while the program was busy
    run.keys.Add({'k'});
    // The early 'a' is already queued and is taken before the front-end's 'k'; discarding empties
    // the queue first, so the notice waits for 'k'.
    EXPECT_EQ(screen::ShowNotice(run.pc, {"one"}, "PROMPT", {.discardKeys = discard}), discard ? 'k' : 'a');
  }
}

}  // namespace
