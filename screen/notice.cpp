#include "screen/notice.h"

#include <algorithm>

namespace screen {

void ShowNotice(Pc& pc, const std::vector<std::string>& lines, std::string_view prompt, const NoticeLayout& layout) {
  auto show = [&](int row, std::string_view text) {
    pc.Locate(row, layout.column);
    if (layout.lineEnds)
      pc.PrintLine(text);
    else
      pc.Print(text);
  };
  pc.Cls();
  int row = layout.firstRow;
  for (const std::string& line : lines) {
    if (row > layout.lastLineRow) break;
    show(row++, line);
  }
  show(std::min(std::max(layout.minPromptRow, row + 1), kRows), prompt);
}

}  // namespace screen
