// Loops on the non-waiting key test and rewrites a row every time, as the tracker's
// table loop does; Esc hands over to the menu. measure_terminal_cost.sh runs it.
#include <string>

#include "screen/program.h"

int main(int argc, char** argv) {
  const screen::ProgramInfo info{
      "terminal-cost-demo",
      "terminal-cost-demo: loops on the non-waiting key test, printing the clock time and a\n"
      "counter on row 12 at every turn, until Esc hands over to the menu.\n"};
  return screen::RunProgram(argc, argv, info, [](screen::Pc& pc) {
    pc.SetTextMode();
    pc.ShowCursor(false);
    pc.Locate(1, 1);
    pc.Print("TERMINAL COST DEMO (Esc ends)");
    long long turns = 0;
    for (;;) {
      if (pc.Inkey() == screen::kEsc) pc.HandOver("ORBHOME");
      ++turns;
      pc.Locate(12, 1);
      pc.Print("TIME " + pc.clock().TimeText() + "  TURN " + std::to_string(turns) + "   ");
    }
  });
}
