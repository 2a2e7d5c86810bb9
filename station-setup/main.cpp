// station-setup: describes the ground station and prepares the world map.
#include "screen/program.h"
#include "station-setup/station_setup.h"

int main(int argc, char** argv) {
  return screen::RunProgram(argc, argv, {"station-setup", station_setup::kHelp},
                            [](screen::Pc& pc) { station_setup::StationSetup(pc).Run(); });
}
