// The menu's pass screen: the passes of all satellites over the next two days from the
// PC clock, on the text screen a screenful at a time, over the station's own horizon
// (HORIZON.TXT) when there is one. L switches the times between UTC and local time, F
// sets a filter (one satellite, a lowest highest elevation); both are kept between
// visits in PASSES.TXT in the station folder.
#pragma once

#include <string>
#include <vector>

#include "files/pass_screen_file.h"
#include "passes/pass_list.h"
#include "screen/pc.h"
#include "sky/horizon.h"

namespace passes {

// The lines of the list as the screen shows them, marked in front: '*' a pass in
// progress, '>' the next pass to come.
struct ScreenLine {
  std::string text;
  bool marked = false;
  int pass = -1;  // the line's pass in the list's passes, -1 for the other lines
};
// Times in local time when `local`.
std::vector<ScreenLine> ScreenLines(const PassList& list, bool local = false);

// Pass lines on one screen.
constexpr int kLinesPerPage = 19;

class PassScreen {
 public:
  explicit PassScreen(screen::Pc& pc) : pc_(pc) {}
  // Shows the list; Space or PgDn the next page, PgUp the one before, Up and Down choose
  // a pass and Enter shows its sky view, L the other times, F the filter, Esc or 0 back
  // to the menu. Never returns: it ends by the hand-over to the menu.
  [[noreturn]] void Run();

 private:
  void ReadHorizon();
  // The list for the choices, its lines and pages, the pass first chosen; the page it is on.
  int List();
  void AskFilter();
  void SaveChoices();
  void Draw(int page);
  void Choose(int step, int& page);      // the pass line `step` lines of passes away
  void FirstOnPage(int page);            // the first pass line of a page, if it has one
  void ShowChosenPass();
  [[noreturn]] void MessageScreen(const std::string& message);

  screen::Pc& pc_;
  Station station_;
  sky::Horizon horizon_;
  files::PassScreenChoices choices_;
  std::string note_;  // a word on row 2 (a filter that names no satellite, a choice not saved)
  PassList list_;
  std::vector<ScreenLine> lines_;
  std::vector<orbit::Satellite> satellites_;  // all of ELEMENTS.DAT
  std::vector<names::Satellite> known_;       // what each of them answers to
  std::vector<DecayingSet> decaying_;         // those whose elements decay fast (ELEMENTS.FIT)
  int pages_ = 1;
  int chosen_ = -1;  // the chosen line of lines_ (a pass line), -1 for none
};

std::string ScreenHelpText();

}  // namespace passes
