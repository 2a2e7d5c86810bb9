// station-setup: describes the ground station and prepares the world map.
#include <iostream>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "screen/program.h"
#include "station-setup/command_line.h"
#include "station-setup/station_setup.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  // Temporary files of a save of the pair that a kill left behind.
  files::RemoveStaleTemporaryFiles("QTH.DAT");
  files::RemoveStaleTemporaryFiles("MAP.DAT");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (station_setup::IsCommandLineSetUp(args))
    return station_setup::RunCommandLine(args, std::cout, std::cerr);
  const std::string help = std::string(station_setup::kHelp) + "\n" + station_setup::kCommandLineHelp;
  return screen::RunProgram(argc, argv, {screen::Program::StationSetup, "station-setup", help},
                            [](screen::Pc& pc) { station_setup::StationSetup(pc).Run(); });
}
