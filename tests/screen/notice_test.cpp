// The notice screens: lines from row 8, column 10, the prompt one blank row below.
#include "screen/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screen/test_frontend.h"

namespace {

TEST(Notice, LinesThenThePromptOneRowBelow) {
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
    screen::ShowNotice(run.pc, lines, "PROMPT", c.layout);
    EXPECT_EQ(run.pc.RowText(1).find("earlier"), std::string::npos);
    const int shownLines = c.lastLineRow - c.layout.firstRow + 1;
    for (int i = 0; i < shownLines; ++i) {
      const int row = c.layout.firstRow + i;
      if (row == c.promptRow) continue;
      const std::string line = "line " + std::to_string(i + 1);
      EXPECT_EQ(run.pc.RowText(row).substr(9, line.size() + 1), line + " ") << "row " << row;
    }
    EXPECT_EQ(run.pc.RowText(c.promptRow).substr(9, 6), "PROMPT");
    EXPECT_EQ(run.pc.CursorRow(), c.layout.lineEnds ? c.promptRow + 1 : c.promptRow);
  }
}

}  // namespace
