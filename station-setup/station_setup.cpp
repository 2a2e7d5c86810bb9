/*
 * Puts the set-up questions on the text screen, plots the coastline in graphics mode and saves
 * picture and station values as a pair. Each accepted answer goes into station_, and a refused one
 * repeats only its own question, so the drawing step starts with a complete record. The coastline
 * is read before anything is written, which leaves the old files alone when it is unusable. Every
 * way out goes through pc.HandOver, so code after a notice runs only when no notice was shown.
 */
#include "station-setup/station_setup.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <optional>
#include <string_view>

#include "files/map_image.h"
#include "files/station_pair.h"
#include "files/status.h"
#include "format/decimal.h"
#include "format/format.h"
#include "screen/notice.h"
#include "station-setup/station_answers.h"

namespace station_setup {

namespace {

// The notices and the help text spell these names out again, so a changed name has to be changed
// there too.
constexpr const char* kLatLongFile = "LATLONG.DAT";
constexpr const char* kMapFile = "MAP.DAT";
constexpr const char* kStationFile = "QTH.DAT";

// The characters StationNumberEntry accepts.
constexpr std::string_view kNumberKeys = "0123456789.-";

// The colour the missing-file message is shown in: green.
constexpr int kMessageColor = 2;

constexpr int kBlankWidth = screen::kRowTextWidth;

// A message on the graphics screen, over the map, from `row` and `column` on, broken at
// blanks so that no line passes column 80; then back to the menu at a key typed after it.
[[noreturn]] void NoticeAndReturn(screen::Pc& pc, const std::vector<std::string>& lines, std::string_view prompt,
                                  int row, int column, screen::PromptPlace place) {
  screen::NoticeLayout layout;
  layout.firstRow = row;
  layout.column = column;
  layout.prompt = place;
  // The columns from `column` to the right edge, both included: on 80 columns, a start at column
  // 10 leaves 71 characters and a start at column 1 all 80.
  layout.wrapWidth = static_cast<std::size_t>(screen::kColumns - column + 1);
  layout.clearScreen = false;
  // Without this, a key typed ahead while the map was being drawn could dismiss the message before
  // it was read.
  layout.discardKeys = true;
  screen::ShowNotice(pc, lines, prompt, layout);
  pc.HandOver("ORBHOME");
}

// The free row above the questions where the position is shown in plain words.
constexpr int kPositionRow = 3;

// Rows and columns count from 1, as Locate takes them.
struct TextAt {
  int row;
  int column;
  const char* text;
};

constexpr TextAt kExplanation[] = {
    {7, 13, "You are going to be asked to input your latitude, longitude,"},
    {8, 10, "height above sea level and ground station call sign (or name)."},
    {9, 10, "You will also be asked at what longitude you want the world map"},
    {10, 10, "centered and in what color you want the map presented.  You may"},
    {11, 10, "change your choice by selecting this program again from the"},
    {12, 10, "menu but DO NOT interrupt this program once you have started"},
    {13, 10, "inputting data or program files may be damaged."},
};

constexpr const char* kColourList[] = {
    "What color do you want for the map? The choices are:",
    "Blue (1), Green (2), Cyan (3), Red (4), Magenta (5), ",
    "Brown (6), White (7), Gray (8), Light Blue (9), ",
    "Light Green (10), Light Cyan (11), Light Red (12), ",
    "Light Magenta (13), Yellow (14) or  High-intensity White (15)",
};

// The colour-select value for a colour as typed (1 to 15, fractions allowed).
std::uint8_t ColourNumber(float colour) {
  // The nearest whole colour, a half going up: 2.5 gives 3 and 14.6 gives 15. AskColour has
  // already limited the value to 1..15, so the cast to a byte loses nothing.
  return static_cast<std::uint8_t>(format::RoundHalfAway(colour));
}

}  // namespace

// main adds a newline and the command-line help after this text, so it ends with a finished line.
const char kHelp[] =
    "station-setup: describe the ground station and prepare the world map.\n"
    "\n"
    "Asks for the station's latitude, longitude, height above sea level (metres) and call\n"
    "sign (at most 10 characters), the west longitude at the centre of the world map and\n"
    "the colour of the map (1 to 15). It then draws the map from the coastline points of\n"
    "LATLONG.DAT, saves the picture as MAP.DAT and writes the station file QTH.DAT, and\n"
    "returns to the menu. N at the first question returns to the menu at once.\n"
    "\n"
    "The suite counts longitudes west, 0 to 360: a bare number is degrees west.\n"
    "  latitude   35.68 (north), -33.5 (south), or with a letter: 35.68N, 33.5s\n"
    "  longitude  75.5 or 75.5W (west), 139.77E or -139.77 (east: 220.23 west)\n"
    "The position is then shown in plain words (\"35.68 N 139.77 E\").\n"
    "Map centre (degrees west longitude):\n"
    "  0    Europe and Africa        90   the Americas\n"
    "  180  the Pacific              270  Asia\n"
    "\n"
    "Files, all in the current folder:\n"
    "  LATLONG.DAT  read: coastline points, \"latitude,west longitude\" pairs\n"
    "  MAP.DAT      written: the 640x200 map picture (read by tracker)\n"
    "  QTH.DAT      written: the station and map values (read by predictor and tracker)\n"
    "\n"
    "Refused answers show \"INVALID INPUT\" and the question is asked again. Besides the\n"
    "ranges above, this holds for a map centre that is not a number, a call sign with\n"
    "a double quote or a comma (QTH.DAT cannot carry them), and a height outside -1000 to\n"
    "10000 metres.\n"
    "A missing LATLONG.DAT, or one holding something that is not a number, an odd count\n"
    "of numbers or no number at all, is reported on the screen and no file is changed.\n"
    "MAP.DAT and QTH.DAT are each replaced whole; if one of them cannot be written, the\n"
    "old pair is kept (a new MAP.DAT is put back to the old one when QTH.DAT then fails),\n"
    "and the screen says so. MAP.DAT records, in bytes the screen never shows, the map\n"
    "values it was drawn for, and is written first: when this program is stopped between\n"
    "the two files, the tracker and the predictor find a map of other values than\n"
    "QTH.DAT's and ask for the station set-up to be run again.\n";

// Positions are checked as floats before they are cut to whole pixels: 163.7 is drawn in column
// 163, while -0.4 is left out instead of being cut to column 0, and huge values never reach the
// cast. The loop bound adds to i rather than subtracting from size(), which would wrap round for
// an empty list.
void DrawWorldMap(screen::Pc& pc, const std::vector<files::LatLongPoint>& points,
                  files::MapSettings settings) {
  // One projection serves the whole loop because it remembers the last column; a new one for each
  // point would lose it.
  files::MapProjection projection(settings);
  // The last pair is read but never drawn.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const float y = projection.MapRowFromLat(points[i].lat);
    // Worked out even when the row is off the map, since a later point may need this column. After
    // 0,90 the pair 1E30,10 is not drawn but sets column 303, and 45,-720 then lands at (303, 58).
    const float x = projection.MapColumnFromLong(points[i].westLong);
    // Comparisons that NaN fails, so such a point is not drawn either.
    if (x >= 0 && x <= screen::kPixelWidth - 1 && y >= 0 && y <= screen::kPixelHeight - 1)
      pc.PSet(static_cast<int>(x), static_cast<int>(y));
  }
  pc.VideoChanged();
}

SaveOutcome SaveMapAndStation(const screen::Settings& settings, const files::MapBuffer& map,
                              const files::StationParameters& station) {
  // The station path goes before the map path, although the map is written first. Both come from
  // the same call, so swapping them would still compile.
  const files::PairSave pair =
      files::WriteStationPair(settings.DataFile(kStationFile), settings.DataFile(kMapFile), station, map);
  switch (pair.outcome) {
    case files::PairSave::Outcome::Saved:
      return {true, {}, 0};
    case files::PairSave::Outcome::MapNotWritten:
      return {false,
              "The map could not be written: " + pair.message + "; the old MAP.DAT and QTH.DAT are unchanged.",
              22};
    case files::PairSave::Outcome::StationNotWritten:
      // These longer messages start at row 21 instead of 22, which leaves one more row for the
      // wrapped text.
      return {false,
              "The station file could not be written: " + pair.message +
                  "; MAP.DAT was put back as it was, so the old MAP.DAT and QTH.DAT are unchanged.",
              21};
    case files::PairSave::Outcome::StationNotWrittenMapLeft:
      // The one outcome where the old pair is not intact, hence the second reason in the message
      // and the request to run the set-up again.
      return {false,
              "The station file could not be written: " + pair.message + "; the new MAP.DAT could not be taken back (" +
                  pair.restoreMessage + "): run the station set-up again.",
              21};
  }
  // An outcome that matches no case counts as not saved, with an empty message.
  return {false, {}, 0};
}

void StationSetup::Run() {
  ShowExplanation();
  // The explanation fills rows 7 to 16, which the questions use again.
  pc_.Cls();
  AskStation();
  AskMapCentre();
  AskColour();
  DrawAndSave();
}

void StationSetup::ShowExplanation() {
  pc_.SetTextMode();
  for (const TextAt& line : kExplanation) {
    pc_.Locate(line.row, line.column);
    pc_.Print(line.text);
  }
  pc_.Locate(16, 13);
  pc_.Print("Do you want to continue (Y/N) ?");
  const screen::Key key = pc_.WaitKey();
  // Any key other than N goes on, Enter included.
  if (key == 'N' || key == 'n') pc_.HandOver("ORBHOME");
}

// Leaves the cursor away from the start of the row, so callers use Locate again before they print.
void StationSetup::BlankRow(int row) {
  pc_.Locate(row, 1);
  pc_.PrintLine(std::string(kBlankWidth, ' '));
}

// Row 1 lies above all the questions, so the answers already on the screen stay readable. The
// caller's loop then asks its question again.
void StationSetup::InvalidInputNotice() {
  pc_.Locate(1, 1);
  pc_.PrintLine("INVALID INPUT. DEPRESS ANY KEY TO CONTINUE");
  pc_.WaitKey();
  BlankRow(1);
}

// The key filter keeps letters out but not misplaced signs or points, and the longest leading
// number counts: "12-3" reads as 12. An empty entry reads as 0, which is a valid height but is
// refused as a colour.
float StationSetup::StationNumberEntry() {
  return format::ReadNumberSingle(screen::KeyEntry(pc_, kNumberKeys));
}

void StationSetup::AskStation() {
  for (;;) {
    BlankRow(5);
    pc_.Locate(5, 5);
    pc_.Print("What is your Latitude in degrees ( - = South) ");
    // The test is whether there is a value, not what it is, so 0 for the equator is accepted.
    // "33.5s" is stored as -33.5.
    if (const std::optional<float> lat = LatitudeFromAnswer(screen::KeyEntry(pc_, kLatitudeKeys))) {
      station_.StationLat = *lat;
      break;
    }
    InvalidInputNotice();
  }
  for (;;) {
    BlankRow(7);
    pc_.Locate(7, 5);
    pc_.Print("What is your Longitude in degrees (0 to 360 West) ");
    // What is stored is always degrees west: 139.77E becomes 360 - 139.77 = 220.23.
    if (const std::optional<float> west =
            WestLongitudeFromAnswer(screen::KeyEntry(pc_, kLongitudeKeys))) {
      station_.StationLong = *west;
      break;
    }
    InvalidInputNotice();
  }
  // The position once in plain words, so that a longitude meant as east but typed as
  // a bare number (west) shows at once.
  pc_.Locate(kPositionRow, 5);
  // Stays in view during the remaining questions, because each of them blanks only its own row and
  // row 1.
  pc_.Print("Station position: " + files::PositionWords(station_.StationLat, station_.StationLong));
  for (;;) {
    BlankRow(9);
    pc_.Locate(9, 5);
    pc_.Print("What is your elevation above sea level in meters ");
    const float height = StationNumberEntry();
    if (files::StationHeightUsable(height)) {
      // Both height fields take the same entry and must be set together.
      station_.StationHeight = height;
      station_.StationHeightSingle = height;
      break;
    }
    InvalidInputNotice();
  }
  for (;;) {
    BlankRow(11);
    pc_.Locate(11, 5);
    // LineInput does not filter keys as KeyEntry does, so the line is checked afterwards. A call
    // sign of 11 characters is asked for again, not cut to 10.
    std::string call = pc_.LineInput("What is the call sign of your station (10 characters max.) ");
    // QTH.DAT holds the call sign between double quotes in a comma-separated line.
    if (call.size() <= 10 && files::CallSignStorable(call)) {
      station_.StationCall = std::move(call);
      break;
    }
    InvalidInputNotice();
  }
}

void StationSetup::AskMapCentre() {
  for (;;) {
    pc_.Locate(13, 5);
    pc_.PrintLine("A graphics display of a world map is produced in this program.");
    BlankRow(14);
    pc_.Locate(14, 5);
    const std::string reply =
        pc_.LineInput("Where do you want the map centered (0,90,180 or 270 degrees longitude)");
    // The whole line must be a number, since reading alone would take "90x" as 90.
    if (format::IsNumberText(reply)) {
      // May hold a refused centre while the question is repeated; station_ receives map values
      // only from an accepted one.
      MapCentreLong = format::ReadNumberSingle(reply);
      if (std::optional<files::MapSettings> map = files::MapSettingsForCentre(MapCentreLong)) {
        // The centre itself is not saved, only these three values derived from it: centre 0 gives
        // 180, 320 and 948, centre 90 gives 270, 477 and 1105.
        station_.MapSplitLong = map->MapSplitLong;
        station_.MapXBaseLow = map->MapXBaseLow;
        station_.MapXBaseHigh = map->MapXBaseHigh;
        return;
      }
    }
    InvalidInputNotice();
  }
}

void StationSetup::AskColour() {
  int row = 16;
  for (const char* line : kColourList) {
    pc_.Locate(row++, 10);
    pc_.Print(line);
  }
  for (;;) {
    BlankRow(22);
    pc_.Locate(22, 10);
    pc_.Print("Choose one number ");
    station_.MapColor = StationNumberEntry();
    // Tests the number as typed, before rounding, so 0.6 and 15.4 are refused although they would
    // round to 1 and 15.
    if (station_.MapColor >= 1 && station_.MapColor <= 15) return;
    InvalidInputNotice();
  }
}

void StationSetup::DrawAndSave() {
  // Has to come before DrawWorldMap, which plots on the graphics screen.
  pc_.SetGraphicsMode();
  pc_.Out(screen::kColorSelectPort, ColourNumber(station_.MapColor));
  const std::vector<files::LatLongPoint> coast = ReadCoastline();
  // Built from the same station_ fields that go into QTH.DAT, so the picture and the station file
  // agree.
  DrawWorldMap(pc_, coast, files::MapSettings{station_.MapSplitLong, station_.MapXBaseLow, station_.MapXBaseHigh});
  SaveAndReport();
}

std::vector<files::LatLongPoint> StationSetup::ReadCoastline() {
  files::LatLongRead coast = files::ReadLatLongFile(pc_.settings().DataFile(kLatLongFile));
  if (coast.outcome == files::LatLongRead::Outcome::Missing) {
    // The port still holds the chosen map colour from DrawAndSave.
    pc_.Out(screen::kColorSelectPort, kMessageColor);
    NoticeAndReturn(pc_, {"The input file LATLONG.DAT is missing. You cannot proceed ", "without it."},
                    screen::kReturnToMenuPrompt, 10, 10, screen::PromptPlace::EndOfLastLine);
  }
  if (coast.outcome == files::LatLongRead::Outcome::Unusable) {
    pc_.Out(screen::kColorSelectPort, kMessageColor);
    NoticeAndReturn(pc_, {"The input file LATLONG.DAT cannot be used:", coast.message}, screen::kReturnToMenuPrompt,
                    10, 10, screen::PromptPlace::NextRow);
  }
  // Reached only with usable points, as both notices leave the program. The move is needed because
  // a member of a local is otherwise copied on return.
  return std::move(coast.points);
}

void StationSetup::SaveAndReport() {
  // The picture is saved before any text is on the graphics screen.
  const SaveOutcome saved = SaveMapAndStation(pc_.settings(), pc_.videoBuffer(), station_);
  if (!saved.saved)
    NoticeAndReturn(pc_, {saved.message}, screen::kReturnToMenuPrompt, saved.messageRow, 1,
                    screen::PromptPlace::EndOfLastLine);
  // Needs no else: the failure notice above does not return.
  NoticeAndReturn(pc_, {"STATION PARAMETER UPDATE COMPLETED AND SAVED"}, "DEPRESS ANY KEY TO CONTINUE", 23, 1,
                  screen::PromptPlace::NextRow);
}

}  // namespace station_setup
