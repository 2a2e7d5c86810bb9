/*
 * Turns a notice into rows of text, prints them and returns the key that ends the wait. NoticeRows
 * settles the text first, joining and wrapping the prompt with the lines unless it belongs below
 * the gap. ShowNotice then prints from the cursor or at fixed rows, and adds a BelowGap prompt
 * itself.
 */
#include "screen/notice.h"

#include <algorithm>

#include "format/format.h"

namespace screen {

namespace {

// The lines as they are shown, one a row: the prompt joined to them where the layout
// puts it among them, each broken at the wrap width.
std::vector<std::string> NoticeRows(const std::vector<std::string>& lines, std::string_view prompt,
                                    const NoticeLayout& layout) {
  std::vector<std::string> given = lines;
  if (layout.prompt == PromptPlace::NextRow) {
    given.emplace_back(prompt);
  } else if (layout.prompt == PromptPlace::EndOfLastLine) {
    // With no lines the prompt becomes the only row, without a leading blank.
    if (given.empty())
      given.emplace_back(prompt);
    else
      given.back().append(" ").append(prompt);
  }
  if (layout.wrapWidth == 0) return given;
  std::vector<std::string> rows;
  for (const std::string& line : given)
    for (std::string& part : format::WrapWords(line, layout.wrapWidth)) rows.push_back(std::move(part));
  return rows;
}

}  // namespace

Key ShowNotice(Pc& pc, const std::vector<std::string>& lines, std::string_view prompt, const NoticeLayout& layout) {
  if (layout.clearScreen) pc.Cls();
  const std::vector<std::string> rows = NoticeRows(lines, prompt, layout);
  const bool promptBelow = layout.prompt == PromptPlace::BelowGap;
  if (layout.flowing) {
    for (const std::string& text : rows) pc.PrintLine(text);
    if (promptBelow) {
      pc.PrintLine();
      pc.PrintLine(prompt);
    }
  } else {
    auto show = [&](int row, std::string_view text) {
      pc.Locate(row, layout.column);
      if (layout.lineEnds)
        pc.PrintLine(text);
      else
        pc.Print(text);
    };
    int row = layout.firstRow;
    for (const std::string& text : rows) {
      if (row > layout.lastLineRow) break;
      show(row++, text);
    }
    // `row` is already the one after the last line shown, so row + 1 leaves a blank row: lines on
    // 8 and 9 put the prompt on 11. The outer min keeps it on the screen when the lines reach the
    // bottom.
    if (promptBelow) show(std::min(std::max(layout.minPromptRow, row + 1), kRows), prompt);
  }
  // Must follow the printing and precede the wait, so that only keys typed after the prompt
  // appeared count.
  if (layout.discardKeys) pc.DiscardKeys();
  return pc.WaitKey();
}

}  // namespace screen
