// The menu's pass screen: the passes of all satellites over the next two days from the
// PC clock, on the text screen a screenful at a time.
#pragma once

#include <string>
#include <vector>

#include "passes/pass_list.h"
#include "screen/pc.h"

namespace passes {

// The lines of the list as the screen shows them, marked in front: '*' a pass in
// progress, '>' the next pass to come.
struct ScreenLine {
  std::string text;
  bool marked = false;
};
std::vector<ScreenLine> ScreenLines(const PassList& list);

// Pass lines on one screen.
constexpr int kLinesPerPage = 19;

class PassScreen {
 public:
  explicit PassScreen(screen::Pc& pc) : pc_(pc) {}
  // Shows the list; Space or PgDn the next page, PgUp the one before, Esc or 0 back to
  // the menu. Never returns: it ends by the hand-over to the menu.
  [[noreturn]] void Run();

 private:
  void Draw(int page);
  [[noreturn]] void MessageScreen(const std::string& message);

  screen::Pc& pc_;
  Station station_;
  PassList list_;
  std::vector<ScreenLine> lines_;
  int pages_ = 1;
};

std::string ScreenHelpText();

}  // namespace passes
