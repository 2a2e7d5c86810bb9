// passes: when each satellite of the element file can be worked from the station; with
// --screen, the menu's pass screen on the virtual PC.
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "passes/command.h"
#include "passes/pass_screen.h"
#include "screen/program.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<char*> screenArgv{argv[0]};
  bool screenMode = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--screen")
      screenMode = true;
    else
      screenArgv.push_back(argv[i]);
  }
  if (screenMode) {
    screenArgv.push_back(nullptr);
    const screen::ProgramInfo info{screen::Program::PassScreen, "passes --screen", passes::ScreenHelpText()};
    return screen::RunProgram(static_cast<int>(screenArgv.size()) - 1, screenArgv.data(), info, [](screen::Pc& pc) {
      passes::PassScreen program(pc);
      program.Run();
    });
  }
  return passes::RunCommand(args, {}, static_cast<passes::UnixTime>(std::time(nullptr)), std::cout, std::cerr);
}
