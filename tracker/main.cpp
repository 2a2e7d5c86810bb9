// tracker: the live satellite table and world map of the orbit suite.
#include <cstdlib>
#include <string>

#include "radio/endpoint.h"
#include "screen/program.h"
#include "tracker/tracker.h"

namespace {

const char* const kHelp =
    "tracker - real-time satellite tracking\n"
    "\n"
    "Shows, live from the PC clock, where the first eight satellites of ELEMENTS.DAT are\n"
    "as seen from the station of QTH.DAT: azimuth, elevation, range, height, sub-satellite\n"
    "latitude and west longitude, orbit number and phase. A satellite between 0 and 1\n"
    "degree of elevation blinks and beeps. All files are in the current directory:\n"
    "ELEMENTS.DAT (created empty when missing), QTH.DAT and MAP.DAT (made by station-setup).\n"
    "\n"
    "Start: the PC's UTC date and time are shown and may be set. Enter keeps the date or\n"
    "the time as it is; a date or time the clock refuses is asked again. Only the\n"
    "program's own clock is set, never the computer's. Element sets must be from the\n"
    "clock's year or the year before; one that is not, or that cannot be evaluated (an\n"
    "eccentricity of 1 or more, a mean motion of 0 or less), is named and the program\n"
    "returns to the menu (fresh element sets: element-import, or the element editor).\n"
    "A QTH.DAT or MAP.DAT that is there but unusable is named with\n"
    "what is wrong, and the program returns to the menu.\n"
    "\n"
    "Keys while tracking:\n"
    "  Esc        return to the menu (ORBHOME.BAS), in either view; also with no satellite\n"
    "  F9         switch between the table and the world map (also Ctrl-N in a terminal)\n"
    "  F10        on the map: choose one satellite by name, shown as a disc with its values\n"
    "             alone on the bottom row; Enter alone clears the choice (also Ctrl-T)\n"
    "While the question of F10 is shown, F9 is ignored. F10 on the table is kept until\n"
    "the map is shown. In a terminal the loop renews every row within a few steps of each\n"
    "second of the clock and then waits on the keyboard until the next one, so it uses\n"
    "well under 1% of a core; a key is still answered at once.\n"
    "\n"
    "Rotator and radio (Hamlib's rotctld and rigctld; see the README for real hardware):\n"
    "  ORBIT_ROTATOR  HOST[:PORT] of a rotctld (port 4533 by default): while a satellite is\n"
    "                 chosen with F10, the antenna is turned to it (azimuth 0-360, elevation\n"
    "                 0-90; below the horizon its azimuth at elevation 0), on a change of a\n"
    "                 degree and at least every 10 s\n"
    "  ORBIT_RIG      HOST[:PORT] of a rigctld (port 4532 by default): the downlink corrected\n"
    "                 for the Doppler shift, and with an uplink the split transmit frequency\n"
    "                 the satellite hears as nominal; on a change of 10 Hz, at most 4 a second\n"
    "  RADIO.TXT      (with ORBIT_RIG) one satellite a line: name, downlink MHz, uplink MHz\n"
    "                 (0 for none); '#' begins a comment. Without a line: the beacon of\n"
    "                 ELEMENTS.DAT, no uplink. Bad lines are listed at the start and ignored.\n"
    "The links' state is shown on row 25 of the table and row 1 of the map; a link that\n"
    "fails tries again every 5 s. Unset, nothing is sent and nothing shown.\n";

// ORBIT_ROTATOR or ORBIT_RIG, when set; a value that is no HOST[:PORT] ends the program.
std::optional<radio::Endpoint> LinkSetting(const char* name, std::uint16_t defaultPort, std::string& error) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  radio::Endpoint endpoint;
  std::string problem;
  if (radio::ParseEndpoint(value, defaultPort, endpoint, problem)) return endpoint;
  if (error.empty()) error = std::string(name) + "=\"" + value + "\" " + problem + " (HOST[:PORT] is wanted)";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  tracker::LinkSettings links;
  links.rotator = LinkSetting("ORBIT_ROTATOR", radio::kRotctldPort, error);
  links.rig = LinkSetting("ORBIT_RIG", radio::kRigctldPort, error);
  return screen::RunProgram(argc, argv, screen::ProgramInfo{"tracker", kHelp}, [&](screen::Pc& pc) {
    if (!error.empty()) throw screen::ProgramEnd{2, "", error};
    tracker::Tracker program(pc, {}, links);
    program.Run();
  });
}
