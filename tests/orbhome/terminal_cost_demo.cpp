// Loops on the non-waiting key test and rewrites a row every time, as the tracker's
// table loop does, and shows the code of the last key typed; Esc hands over to the
// menu. measure_terminal_cost.sh measures it, terminal_keys_tmux_test.sh types at it.
#include <cstdio>
#include <string>

#include "screen/program.h"

int main(int argc, char** argv) {
  // It reads the settings the tracker reads, whose loop it copies.
  const screen::ProgramInfo info{
      screen::Program::Tracker, "terminal-cost-demo",
      "terminal-cost-demo: loops on the non-waiting key test, printing the clock time and a\n"
      "counter on row 12 at every turn and the code of the last key typed on row 14\n"
      "(\"KEY 0144 NUMBER 3\": hexadecimal, 1xx for a two-code key), until Esc hands over\n"
      "to the menu.\n"};
  return screen::RunProgram(argc, argv, info, [](screen::Pc& pc) {
    pc.SetTextMode();
    pc.ShowCursor(false);
    pc.Locate(1, 1);
    pc.Print("TERMINAL COST DEMO (Esc ends)");
    long long turns = 0;
    int keys = 0;
    for (;;) {
      const screen::Key key = pc.Inkey();
      if (key == screen::kEsc) pc.HandOver("ORBHOME");
      if (key != screen::kNoKey) {
        char code[16];
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(key));
        pc.Locate(14, 1);
        pc.Print("KEY " + std::string(code) + " NUMBER " + std::to_string(++keys) + "   ");
      }
      ++turns;
      pc.Locate(12, 1);
      pc.Print("TIME " + pc.clock().TimeText() + "  TURN " + std::to_string(turns) + "   ");
    }
  });
}
