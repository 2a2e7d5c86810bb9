// The notice screens of the programs: a few lines about a file that is missing or cannot
// be used (or a file full, a change not saved), a key prompt, and the wait for the key.
// By default the lines stand from row 8, column 10, with the prompt one blank row below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/pc.h"

namespace screen {

// The prompts under a notice: one that ends the program, one that goes back to its list.
constexpr std::string_view kReturnToMenuPrompt = "Depress any key to return to the menu.";
constexpr std::string_view kContinuePrompt = "Depress any key to continue.";

enum class PromptPlace {
  BelowGap,       // one blank row below the last line
  NextRow,        // on the row after the last line, as one more line
  EndOfLastLine,  // after the last line's text and a blank
};

struct NoticeLayout {
  int firstRow = 8;
  int column = 10;
  int lastLineRow = kRows;  // lines that would come below this row are left out
  int minPromptRow = 0;     // a prompt BelowGap stands at least this low (never below the bottom row)
  bool lineEnds = false;    // every line, the prompt too, ends with a line end
  PromptPlace prompt = PromptPlace::BelowGap;
  std::size_t wrapWidth = 0;  // longer lines are broken at blanks (the prompt with them
                              // unless BelowGap); 0: the lines as given
  // Lines and prompt printed one after another from the cursor, each with a line end (a
  // line longer than the screen goes on on the next row); the row and column fields,
  // lineEnds and the row limits are then not used.
  bool flowing = false;
  bool clearScreen = true;
  bool discardKeys = false;  // keys typed before the prompt was shown do not end the wait
};

// Shows `lines` and `prompt` as `layout` says, waits for a key and returns it. The cursor
// is left after the prompt.
Key ShowNotice(Pc& pc, const std::vector<std::string>& lines, std::string_view prompt,
               const NoticeLayout& layout = {});

}  // namespace screen
