// orbhome: the menu that starts each program of the suite.
#include "files/replace_file.h"
#include "orbhome/menu.h"
#include "screen/program.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  const screen::ProgramInfo info{screen::Program::Orbhome, "orbhome", orbhome::kHelp};
  return screen::RunProgram(argc, argv, info, [](screen::Pc& pc) {
    orbhome::Menu menu(pc, orbhome::ProgramFolder());
    menu.Run();
  });
}
