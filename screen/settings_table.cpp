// The suite's settings, one row each. A new setting is a row here, with the programs that
// read it, and its line in the README's table of settings (a test compares the two).
#include "screen/settings_table.h"

#include "format/calendar.h"

namespace screen {

namespace {

// The programs on the virtual PC, which the program frame starts.
constexpr Programs kOnThePc = {Program::Orbhome,      Program::Predictor,   Program::Tracker,
                               Program::ElementEditor, Program::StationSetup, Program::PassScreen};
// Those of them that hand over to the menu when they end.
constexpr Programs kBackToTheMenu = {Program::Predictor, Program::Tracker, Program::ElementEditor,
                                     Program::StationSetup, Program::PassScreen};

// Accepts every value: a file name and a "|command" are stored alike, mark included, and
// PrinterDestination tells them apart later. Whether the destination can be used is not judged
// here.
outcome::Status TakePrinter(std::string_view value, Settings& settings) {
  settings.printer = std::string(value);
  return outcome::Status::Ok();
}

outcome::Status TakeClock(std::string_view value, Settings& settings) {
  // Parsed into a local, so a refused value leaves clockStart as it was.
  std::int64_t start = 0;
  if (!format::ParseInstant(value, start)) {
    // Worded to follow NAME="value", which SettingProblem puts in front: ORBIT_CLOCK="noon" is not
    // a time of the form and so on. The other refusals here begin with "is" for the same reason.
    return outcome::Status::Error("is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)");
  }
  // From here on the optional holds a value, so even instant 0 differs from an unset clock.
  // PrepareRun freezes a --keys run at this instant; otherwise it moves the clock by the
  // difference, for example by -600 when the start is 1000 and the clock reads 1600.
  settings.clockStart = start;
  return outcome::Status::Ok();
}

// Takes the text unchecked, "none" included, which StartNext compares when the program hands over.
// A path that cannot be started is therefore reported at the end of the run, not at its start.
outcome::Status TakeMenu(std::string_view value, Settings& settings) {
  settings.menu = std::string(value);
  return outcome::Status::Ok();
}

outcome::Status TakeFrontend(std::string_view value, Settings& settings) {
  // The match is exact, so "Window" is refused. PrepareRun exports the word "window" to the
  // programs started from this one, so that spelling must stay accepted here.
  if (value != "window" && value != "terminal") {
    return outcome::Status::Error("is neither \"window\" nor \"terminal\"");
  }
  // Assigned for both words, so "terminal" also clears a flag that was already set. With --window
  // on the command line this row is skipped and the flag keeps its value, which is why PrepareRun
  // tests the option as well.
  settings.window = value == "window";
  return outcome::Status::Ok();
}

// A word accepted here settles the kind, and the terminal front-end then does not query the
// terminal. Auto has no word of its own: "auto" is refused, and leaving the variable unset or
// empty is how to get it.
outcome::Status TakeGraphics(std::string_view value, Settings& settings) {
  if (value == "braille") settings.graphics = GraphicsKind::Braille;
  else if (value == "ascii") settings.graphics = GraphicsKind::Ascii;
  else if (value == "sixel") settings.graphics = GraphicsKind::Sixel;
  else if (value == "kitty") settings.graphics = GraphicsKind::Kitty;
  else {
    return outcome::Status::Error("is none of \"braille\", \"ascii\", \"sixel\" and \"kitty\"");
  }
  return outcome::Status::Ok();
}

// Row order also decides which error is told: if a tracker run has unusable values in both
// ORBIT_CLOCK and ORBIT_FRONTEND, the message names ORBIT_CLOCK, whose row comes first. Adjacent
// string literals join into one help text, so each piece needs its own blank at the break.
constexpr SettingRow kRows[] = {
    {"ORBIT_PRINTER", {Program::Predictor},
     "where \"LPT1:\" goes: a file the output is appended to, or |command to pipe it into a print "
     "command (e.g. \"|lp\"); default LPT1.TXT in the current folder; a printer file is locked while a "
     "table is printed; Esc gives up a destination that takes nothing",
     TakePrinter},
    {"ORBIT_CLOCK", kOnThePc | Programs{Program::Passes, Program::ElementImport},
     "start the suite's clock at \"MM-DD-YYYY HH:MM:SS\" (UTC) instead of the computer's time; in a "
     "--keys run the clock then stands still except for <Advance N> and <AdvanceMs N>",
     TakeClock},
    {"ORBIT_MENU", kBackToTheMenu,
     "the menu started at the end (default: orbhome beside this program; \"none\": no menu)", TakeMenu},
    {"ORBIT_FRONTEND", kOnThePc,
     "\"window\": run in a desktop window (SDL2) with the PC's font, colours and pixel aspect; "
     "\"terminal\" (the default): in the terminal. The programs a program starts (the menu's) run the same "
     "way.",
     TakeFrontend},
    {"ORBIT_GRAPHICS", kOnThePc,
     "how the terminal shows graphics: \"braille\", \"ascii\" (shading), \"sixel\" or \"kitty\" (real "
     "pixels); by default the terminal is asked whether it shows kitty graphics or sixel, else braille in "
     "a UTF-8 locale",
     TakeGraphics},
    {"ORBIT_STATION", {Program::Launcher}, "the station folder the suite works in (default ~/orbit-station)",
     nullptr},
    {"ORBIT_ELEMENT_SOURCE", {Program::Launcher},
     "the element source (a URL or a file) a new station folder fetches its first element sets from and "
     "keeps in IMPORT.TXT as its update (default: CelesTrak's amateur group, "
     "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle)",
     nullptr},
    {"ORBIT_ROTATOR", {Program::Tracker},
     "HOST[:PORT] of a rotctld (default port 4533): the tracker turns the antenna to the tracked satellite "
     "(F10 on the map, T in the table)",
     nullptr},
    {"ORBIT_RIG", {Program::Tracker},
     "HOST[:PORT] of a rigctld (default port 4532): the tracker tunes the radio to the tracked satellite, "
     "corrected for the Doppler shift, with the frequencies of RADIO.TXT",
     nullptr},
    {"ORBIT_ROTATOR_LIMITS", {Program::Tracker},
     "MINAZ:MAXAZ:MINEL:MAXEL, the rotator's range in degrees (e.g. 0:450:0:90, -180:180:0:90, "
     "0:360:0:180); unset: the range rotctld's \\dump_caps gives (its backend's own, not limits set "
     "with --set-conf), else 0:360:0:90",
     nullptr},
    {"ORBIT_ROTATOR_LEAD", {Program::Tracker},
     "minutes before a rise that the antenna turns to it and waits (0-60, default 2)", nullptr},
    {"ORBIT_ROTATOR_PARK", {Program::Tracker},
     "AZ:EL the antenna turns to after a set; \"stay\" (the default): it stays where the pass left it", nullptr},
    {"ORBIT_ROTATOR_FLOOR", {Program::Tracker}, "the lowest elevation the antenna is sent to, in degrees (default 0)",
     nullptr},
    {"ORBIT_RIG_FM_THRESHOLD", {Program::Tracker},
     "the error in Hz at which the tracker retunes a radio in FM (default 500); SSB and CW follow in "
     "10 Hz steps",
     nullptr},
    {"ORBIT_RIG_DIAL", {Program::Tracker},
     "on a linear transponder: \"follow\" (the default) keeps the frequency at the satellite where the "
     "operator tunes and sets both ends; \"hold\" leaves the receive dial to the operator and corrects "
     "only the uplink (the key H switches)",
     nullptr},
    {"TZ", {Program::Passes}, "the time zone of --local", nullptr},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. It refers to
// static storage and stays valid for the whole run.
std::span<const SettingRow> SettingRows() { return kRows; }

}  // namespace screen
