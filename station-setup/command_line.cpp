/*
 * Sets up a station from command-line options in place of the dialog. RunCommandLine first gathers
 * the options into a map under one spelling each, then checks them in turn while filling a
 * StationParameters, and last reads the coastline, draws the map on an in-memory screen and saves
 * the result. Saving comes after all the checks, so a refused value leaves the files as they were.
 * IsCommandLineSetUp tells a caller whether the arguments ask for this path at all.
 */
#include "station-setup/command_line.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

#include "files/latlong_file.h"
#include "files/map_projection.h"
#include "files/station_file.h"
#include "format/decimal.h"
#include "format/format.h"
#include "screen/pc.h"
#include "station-setup/station_answers.h"
#include "station-setup/station_setup.h"

namespace station_setup {

namespace {

// Options and their other spellings.
const std::map<std::string, std::string> kOptions = {
    {"--lat", "--lat"},       {"--lon", "--lon"},       {"--long", "--lon"},
    {"--locator", "--locator"}, {"--height", "--height"}, {"--call", "--call"},
    {"--centre", "--centre"}, {"--center", "--centre"}, {"--color", "--color"},
    {"--colour", "--color"},
};

// The map colour when --color is not given: green, as the default station's.
constexpr float kDefaultColour = 2;

struct Refusal {
  std::string text;
};

// A value typed on the command line must be a number as a whole (with the hemisphere
// letter, for a position): the dialog's keys cannot type anything else.
bool NumberWithLetter(const std::string& text, std::string_view letters) {
  // One trailing hemisphere letter is set aside before the check, so "35.68N" is tested as
  // "35.68".
  std::string_view number = text;
  if (!number.empty() && letters.find(number.back()) != std::string_view::npos)
    number.remove_suffix(1);
  // The search for a space is a condition of its own: "35.68 N" leaves "35.68 " and is refused.
  return format::IsNumberText(number) && number.find(' ') == std::string_view::npos;
}

}  // namespace

const char kCommandLineHelp[] =
    "Without a terminal, the answers as options (the dialog's checks; exit status 2 and no\n"
    "file written when one is refused):\n"
    "  station-setup --lat 35.68N --lon 139.77E --height 40 --call JA1XYZ [--centre 270] [--color 14]\n"
    "  station-setup --locator PM95vq --height 40 --call JA1XYZ ...\n"
    "  --lat, --lon  as in the dialog; --locator: a Maidenhead locator of 4 or 6 characters,\n"
    "                the centre of its square, instead of --lat and --lon\n"
    "  --height      metres (default 0); --call: the call sign, needed\n"
    "  --centre      the map centre, 0 (default), 90, 180 or 270; --color: 1 to 15 (default 2)\n";

// One known option name anywhere is enough, even beside unknown arguments, which RunCommandLine
// then reports.
bool IsCommandLineSetUp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (kOptions.count(arg) != 0) return true;
  return false;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& dataFolder) {
  std::map<std::string, std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto option = kOptions.find(args[i]);
    if (option == kOptions.end()) {
      err << "station-setup: unknown argument '" << args[i] << "' (see --help)\n";
      return 2;
    }
    // The next argument is taken as the value whatever it looks like, so a negative number such as
    // -139.77 needs no special form.
    if (i + 1 >= args.size()) {
      err << "station-setup: " << args[i] << " needs a value\n";
      return 2;
    }
    // Keys are the main spellings, so --long 10 with --lon 20 counts as a repeat instead of the
    // later one winning.
    if (given.count(option->second) != 0) {
      err << "station-setup: " << option->second << " is given twice\n";
      return 2;
    }
    given[option->second] = args[++i];
  }
  // Prints the reason and yields exit status 2 for the caller to return. Its text promises that
  // nothing was written, so calls to it must stay ahead of SaveMapAndStation.
  auto refuse = [&](const std::string& text) {
    err << "station-setup: " << text << "; nothing written\n";
    return 2;
  };
  const auto has = [&](const char* name) { return given.count(name) != 0; };

  files::StationParameters station;
  if (has("--locator")) {
    if (has("--lat") || has("--lon")) return refuse("give --locator or --lat and --lon, not both");
    const std::optional<Position> centre = LocatorCentre(given["--locator"]);
    if (!centre)
      return refuse("--locator " + given["--locator"] +
                    ": not a Maidenhead locator of 4 or 6 characters (such as JO01 or PM95vq)");
    station.StationLat = centre->lat;
    station.StationLong = centre->westLong;
  } else {
    if (!has("--lat") || !has("--lon"))
      return refuse("the position is needed: --lat and --lon, or --locator");
    const std::string& latText = given["--lat"];
    // An empty optional stands for a failed text check, so malformed text and a latitude that
    // LatitudeFromAnswer rejects end in the same message.
    const std::optional<float> lat =
        NumberWithLetter(latText, "NSns") ? LatitudeFromAnswer(latText) : std::nullopt;
    if (!lat)
      return refuse("--lat " + latText +
                    ": a latitude is degrees -90 to 90 (- = south), or 0 to 90 with N or S");
    const std::string& lonText = given["--lon"];
    const std::optional<float> west =
        NumberWithLetter(lonText, "EWew") ? WestLongitudeFromAnswer(lonText) : std::nullopt;
    if (!west)
      return refuse("--lon " + lonText +
                    ": a longitude is degrees west 0 to 360, degrees east as a negative number, "
                    "or a number with E or W");
    station.StationLat = *lat;
    station.StationLong = *west;
  }

  if (has("--height")) {
    if (!format::IsNumberText(given["--height"]))
      return refuse("--height " + given["--height"] + ": not a number of metres");
    const float height = format::ReadNumberSingle(given["--height"]);
    if (!files::StationHeightUsable(height))
      return refuse("--height " + given["--height"] + ": a station height is -1000 to 10000 metres");
    // Both height fields receive the same number; without --height they keep their initial values.
    station.StationHeight = height;
    station.StationHeightSingle = height;
  }

  if (!has("--call")) return refuse("the call sign is needed: --call");
  const std::string& call = given["--call"];
  if (call.size() > 10 || !files::CallSignStorable(call))
    return refuse("--call " + call +
                  ": a call sign has at most 10 characters, and no double quote or comma");
  station.StationCall = call;

  float centre = 0;
  if (has("--centre")) {
    if (!format::IsNumberText(given["--centre"]))
      return refuse("--centre " + given["--centre"] + ": the map centre is 0, 90, 180 or 270");
    centre = format::ReadNumberSingle(given["--centre"]);
  }
  // The lookup doubles as the check on the value: a number that has no map settings is refused
  // here. Without --centre it is asked for 0.
  const std::optional<files::MapSettings> map = files::MapSettingsForCentre(centre);
  if (!map) return refuse("--centre " + given["--centre"] + ": the map centre is 0, 90, 180 or 270");
  station.MapSplitLong = map->MapSplitLong;
  station.MapXBaseLow = map->MapXBaseLow;
  station.MapXBaseHigh = map->MapXBaseHigh;

  station.MapColor = kDefaultColour;
  if (has("--color")) {
    const std::string& text = given["--color"];
    // Text that is not a number becomes 0, outside 1 to 15, so the next test refuses it with the
    // same message. The negated form of that test also catches NaN.
    station.MapColor = format::IsNumberText(text) ? format::ReadNumberSingle(text) : 0;
    if (!(station.MapColor >= 1 && station.MapColor <= 15))
      return refuse("--color " + text + ": the map colour is a number 1 to 15");
  }

  screen::Settings settings;
  settings.dataFolder = dataFolder;
  const files::LatLongRead coast = files::ReadLatLongFile(settings.DataFile("LATLONG.DAT"));
  if (coast.outcome == files::LatLongRead::Outcome::Missing)
    return refuse("LATLONG.DAT (the coastline points) is missing in this folder");
  if (coast.outcome == files::LatLongRead::Outcome::Unusable)
    return refuse("LATLONG.DAT cannot be used: " + coast.message);

  // The map drawn on a virtual PC of its own, as the dialog draws it on its screen.
  screen::Pc pc;
  pc.SetGraphicsMode();
  // The drawing uses the same map settings that were copied into the station record above, so the
  // picture and the stored split and base values agree.
  DrawWorldMap(pc, coast.points, *map);
  const SaveOutcome saved = SaveMapAndStation(settings, pc.videoBuffer(), station);
  // A failed save gives status 1, apart from the 2 of refused input, and its message does not
  // claim that nothing was written.
  if (!saved.saved) {
    err << "station-setup: " << saved.message << "\n";
    return 1;
  }
  // An empty call sign is shown as a pair of quotes so that the sentence has no gap.
  out << "station-setup: MAP.DAT and QTH.DAT saved for " << (call.empty() ? "\"\"" : call)
      << " at " << files::PositionWords(station.StationLat, station.StationLong) << ", "
      << format::PlainNumber(static_cast<float>(station.StationHeight))
      << " m, the map centred on " << format::PlainNumber(centre) << " in colour "
      << format::PlainNumber(station.MapColor) << "\n";
  return 0;
}

}  // namespace station_setup
