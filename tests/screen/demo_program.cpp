// A small program on the virtual PC for the tests of RunProgram: it shows the clock,
// asks a name, greets, and on 'g' draws in graphics mode before handing over to the menu.
#include <stdexcept>

#include "screen/program.h"

int main(int argc, char** argv) {
  // It reads the settings the predictor reads, the printer among them.
  screen::ProgramInfo info{screen::Program::Predictor, "demo", "demo: asks a name and greets.\n"};
  return screen::RunProgram(argc, argv, info, [](screen::Pc& pc) {
    pc.SetTextMode();
    pc.PrintLine("DEMO " + pc.clock().DateText() + " " + pc.clock().TimeText());
    const std::string name = pc.LineInput("Your name");
    if (name == "crash") throw std::runtime_error("asked to crash");
    pc.PrintLine("Hello, " + name + ".");
    if (pc.WaitKey() == 'g') {
      pc.SetGraphicsMode();
      pc.Line(0, 0, 639, 199);
      pc.Locate(12, 30);
      pc.Print("GRAPHICS");
      pc.WaitKey();
    }
    pc.HandOver("ORBHOME");
  });
}
