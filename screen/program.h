// Runs one program of the suite on the virtual PC, in a terminal or headless.
//
//   --keys FILE         run headless, typing the keys of FILE (see the README)
//   --screen-dump FILE  at the end write the text screen to FILE (and FILE.pbm in graphics mode)
//   --help              print `help` and exit
//
// Settings: ORBIT_PRINTER, ORBIT_CLOCK, ORBIT_MENU (see SettingsHelp).
#pragma once

#include <functional>
#include <string>

#include "screen/pc.h"

namespace screen {

struct ProgramInfo {
  std::string name;   // the command name, e.g. "predictor"
  std::string help;   // what the program does and its files; settings are appended
};

// The settings and the front-end keys, as every program's --help lists them.
std::string SettingsHelp();

// Parses the options, sets up the front-end, runs `body`, and on its end (ProgramEnd)
// writes the screen dump, restores the terminal and starts the menu in this process's
// place: ORBIT_MENU if set ("none" for no menu), else "orbhome" beside this executable.
// Returns the exit status when no menu is started.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Pc&)>& body);

}  // namespace screen
