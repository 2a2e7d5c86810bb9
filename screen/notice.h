// The notice screens of the programs: a file that is missing or cannot be used, told in
// a few lines from row 8, column 10, with the key prompt one blank row below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/pc.h"

namespace screen {

// The prompt under a notice that ends the program.
constexpr std::string_view kReturnToMenuPrompt = "Depress any key to return to the menu.";

struct NoticeLayout {
  int firstRow = 8;
  int column = 10;
  int lastLineRow = kRows;  // lines that would come below this row are left out
  int minPromptRow = 0;     // the prompt stands at least this low
  bool lineEnds = false;    // every line, the prompt too, ends with a line end
};

// Clears the screen and shows `lines` from layout.firstRow on, each in layout.column,
// then `prompt` one blank row below the last line (not above minPromptRow, not below
// the bottom row). The cursor is left after the prompt.
void ShowNotice(Pc& pc, const std::vector<std::string>& lines, std::string_view prompt,
                const NoticeLayout& layout = {});

}  // namespace screen
