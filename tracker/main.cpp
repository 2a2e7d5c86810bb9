// tracker: the live satellite table and world map of the orbit suite.
#include <string>

#include "files/replace_file.h"
#include "screen/program.h"
#include "tracker/link_settings.h"
#include "tracker/tracker.h"

namespace {

// Adjacent literals join into one string, so every line carries its own \n, and quotes and
// backslashes within the text are escaped. The text restates rules that are coded in the tracker
// and must change with them: the keys of SatelliteStep, OverlayKey and ChooseSatellite, the alert
// band of TableRow, the two days that FollowOnSky searches. With a horizon of 10 degrees at the
// satellite's azimuth, for example, TableRow blinks and beeps at 10.5 degrees but not at exactly
// 10 or 11. T asks for a satellite only in the table with a link set, and L, N and S act only on
// the map.
const char* const kHelp =
    "tracker - real-time satellite tracking\n"
    "\n"
    "Shows, live from the PC clock, where the first eight satellites of ELEMENTS.DAT are\n"
    "as seen from the station of QTH.DAT: azimuth, elevation, range, height, sub-satellite\n"
    "latitude and west longitude, orbit number and phase. A satellite between 0 and 1\n"
    "degree of elevation blinks and beeps. All files are in the current directory:\n"
    "ELEMENTS.DAT (created empty when missing), QTH.DAT and MAP.DAT (made by station-setup).\n"
    "With HORIZON.TXT, the station's own horizon (a point a line: azimuth and elevation in\n"
    "degrees, '#' comments; see orbit-suite(5)), a satellite blinks and beeps within one\n"
    "degree above that horizon instead; a file that cannot be used is named at the start\n"
    "and the 0-degree horizon kept.\n"
    "\n"
    "Start: the PC's UTC date and time are shown and may be set. Enter keeps the date or\n"
    "the time as it is; a date or time the clock refuses is asked again. Only the\n"
    "program's own clock is set, never the computer's. Element sets must be from the\n"
    "clock's year or the year before; one that is not, or that cannot be evaluated (an\n"
    "eccentricity of 1 or more, a mean motion of 0 or less), is named and the program\n"
    "returns to the menu (fresh element sets: element-import, or the element editor).\n"
    "A QTH.DAT or MAP.DAT that is there but unusable is named with\n"
    "what is wrong, and the program returns to the menu; so is a MAP.DAT drawn for other\n"
    "map values than QTH.DAT holds (a station set-up stopped between the two files).\n"
    "\n"
    "Keys while tracking:\n"
    "  Esc        return to the menu (orbhome), in either view; also with no satellite\n"
    "  F9         switch between the table and the world map (also Ctrl-N in a terminal)\n"
    "  F10        on the map: choose one satellite by name, shown as a disc with its values\n"
    "             alone on the bottom row; Enter alone clears the choice (also Ctrl-T);\n"
    "             with a rotator or radio link the satellite is also tracked\n"
    "  T          in the table, with a link: track a satellite by name (rs-44 is RS44);\n"
    "             Enter alone ends the tracking (without a link T does nothing)\n"
    "  + - ] [    while tracking, with a radio: the downlink offset 10 Hz (+ -) or 100 Hz\n"
    "             (] [) up or down, saved to RADIO.TXT when the tracking ends\n"
    "  M  C       the mode, the CTCSS tone of RADIO.TXT to the radio\n"
    "  H          on a transponder: hold the receive dial, or follow it again\n"
    "  L          on the map: the overlay on or off (drawn by the terminal or the window\n"
    "             over the map, never part of its picture or the screen dumps): each\n"
    "             satellite's name beside its marker, the markers, the chosen satellite's\n"
    "             disc and the station circle in colours of their own, and the chosen\n"
    "             satellite's footprint and ground track for the next orbit; on at start\n"
    "  N          on the map: the night side (the Sun below the horizon) shaded or not\n"
    "  S          on the map: the sky view of the tracked satellite (without one, the one\n"
    "             chosen with F10) over the middle of the map: its pass in progress or\n"
    "             its next on a polar plot (north up, east to the right, the horizon the\n"
    "             outer ring, rings at 30 and 60 degrees), AOS, TCA and LOS marked and\n"
    "             timed, its point now moving along the track while it is up\n"
    "While the question of F10 is shown, F9 is ignored; with a link the tracked satellite\n"
    "is followed while a question is open. F10 on the table is kept until the map is\n"
    "shown. In a terminal the loop renews every row within a few steps of each\n"
    "second of the clock and then waits on the keyboard until the next one, so it uses\n"
    "well under 1% of a core; a key is still answered at once.\n"
    "\n"
    "Rotator and radio, through Hamlib's rotctld and rigctld (ORBIT_ROTATOR, ORBIT_RIG;\n"
    "the README says how to connect real hardware): while a satellite is tracked (chosen\n"
    "with F10 or T; F9 and clearing the map's choice keep it tracked; its table row is\n"
    "marked '>'), the antenna follows it (see Rotator below) on a change of a degree and\n"
    "at least every 10 s, and the radio's downlink is corrected for the Doppler shift,\n"
    "with an uplink also the split transmit frequency, on a change of 10 Hz (FM:\n"
    "ORBIT_RIG_FM_THRESHOLD), at most 4 times a second; in SSB and CW it follows the\n"
    "Doppler shift between the clock's seconds too. RADIO.TXT (read with ORBIT_RIG;\n"
    "see orbit-suite(5)): one satellite a line, its name, the downlink MHz and the uplink\n"
    "MHz (0 for none), then the mode, tone=HZ, offset=HZ; a linear transponder gives both\n"
    "passbands LOW-HIGH and inverting or normal: the tracker follows the operator's dial\n"
    "across it and sets the matching uplink ('#' begins a comment). Without a line the\n"
    "beacon of ELEMENTS.DAT is the downlink. Bad lines are listed at the start and\n"
    "ignored. The tracked satellite and the links' state are on row 25 of the table and\n"
    "row 1 of the map; a link that fails tries again every 5 s. Unset, nothing is sent\n"
    "and nothing shown.\n"
    "\n"
    "Rotator: each pass is planned once, before its rise (or when tracking starts during\n"
    "it), from the whole pass's track and the rotator's range (ORBIT_ROTATOR_LIMITS, else\n"
    "what rotctld's \\dump_caps says, else 0-360/0-90, the row then adding \"(none from\n"
    "rotctld)\"), so that the antenna never swings round through a stop while the\n"
    "satellite is up: past 360 degrees where the range allows it, else over the top\n"
    "(azimuth + 180, elevation 180 - elevation) where the elevation reaches 180; with\n"
    "neither it follows as a 0-360 rotator, and the links' row says at which stop and\n"
    "when it will turn round (\"turn 0 13:38:05\"), unless the turn comes just after the\n"
    "rise or just before the set within 10 degrees of the stop: then the antenna waits\n"
    "at the stop on the far side; otherwise the row shows the range used.\n"
    "ORBIT_ROTATOR_LEAD minutes before the rise the antenna turns to the rise at\n"
    "its lowest elevation and waits there; after the set it turns to ORBIT_ROTATOR_PARK\n"
    "or stays. It is never sent below ORBIT_ROTATOR_FLOOR, nor below the station's own\n"
    "horizon in HORIZON.TXT. A command the rotator refuses is named on the row with a\n"
    "hint to set ORBIT_ROTATOR_LIMITS.\n";

}  // namespace

// Hands RunProgram two callbacks that share one LinkSettings: the first fills it from the
// program's settings, the second builds the tracker from it. The tracker sees the link settings
// read only if the first callback has run by then; otherwise it gets the defaults. The value
// RunProgram returns becomes the exit status of the process.
int main(int argc, char** argv) {
  // Comes before everything else in main, so that it is already in force when settings are read
  // and when the tracker runs.
  files::IgnoreFileSizeSignal();
  // Both lambdas below hold this object by reference, so it has to live in main's own scope,
  // outside them, until RunProgram has returned. Until a successful read replaces it, it keeps its
  // default values.
  tracker::LinkSettings links;
  // The braces fill ProgramInfo by position, so the order here must match the order of its
  // members. The lambda names no return type, so all its return statements must yield the same
  // one, outcome::Status.
  const screen::ProgramInfo info{screen::Program::Tracker, "tracker", kHelp,
                                 [&links](const screen::Settings& settings) {
                                   // The result goes into a local first, so a failed read cannot
                                   // leave links half changed.
                                   outcome::Result<tracker::LinkSettings> read = tracker::ReadLinkSettings(settings);
                                   // The reader's message is passed on unchanged as the error of
                                   // this callback, and links keeps the values it had.
                                   if (!read) return outcome::Status::Error(read.message);
                                   // Replaces the whole object in main, not single fields. The
                                   // local result is not used again, so its contents can be moved
                                   // out.
                                   links = std::move(*read);
                                   return outcome::Status::Ok();
                                 }};
  // The screen arrives as a reference and belongs to the caller; the callback must not keep it
  // beyond the call. Capturing links by reference matters here: a copy would be taken when the
  // lambda is made, before any settings callback passed to RunProgram could have filled it.
  return screen::RunProgram(argc, argv, info, [&links](screen::Pc& pc) {
    // The tracker is a local of the callback, so on a normal return it is destroyed while pc is
    // still valid. The empty braces give the second parameter its default value. TrackingLoop has
    // no way out of its own: Esc leaves through TrackerExit, not by a return from the loop.
    tracker::Tracker program(pc, {}, links);
    program.Run();
  });
}
