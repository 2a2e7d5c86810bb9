// station-setup: asks for the station's position, height and call sign, the longitude
// at the centre of the world map and the map colour; draws the world map from the
// coastline points of LATLONG.DAT, saves the graphics screen as MAP.DAT and writes
// QTH.DAT, then hands control back to the menu.
#pragma once

#include <string>
#include <vector>

#include "files/latlong_file.h"
#include "files/map_image.h"
#include "files/map_projection.h"
#include "files/station_file.h"
#include "screen/pc.h"

namespace station_setup {

// What --help prints before the settings.
extern const char kHelp[];

// Plots the coastline points on the graphics screen of `pc` (which must already be in
// the graphics mode), one pixel each, through the map projection of `settings`: every
// pair but the last (the last pair of a coastline file is read but not drawn), and of
// those only the ones that land in columns 0..639 and rows 0..199. A longitude outside
// 0..360 takes the column of the pair before it (column 0 before the first). Nothing
// else on the screen is touched, so the same points always give the same MAP.DAT.
void DrawWorldMap(screen::Pc& pc, const std::vector<files::LatLongPoint>& points,
                  files::MapSettings settings);

// What became of saving the map and the station file.
struct SaveOutcome {
  bool saved = false;
  std::string message;  // when not saved: what failed and what was kept, for the user
  int messageRow = 0;   // the row the dialog shows the message from
};

// Writes MAP.DAT (the 640x200 picture `map`) and then QTH.DAT (`station`) in the data
// folder of `settings`, each replaced whole. When QTH.DAT cannot be written the old
// MAP.DAT is put back (or the new one removed when there was none), so the two always
// describe the same map. The dialog and the command-line set-up both save through here.
SaveOutcome SaveMapAndStation(const screen::Settings& settings, const files::MapBuffer& map,
                              const files::StationParameters& station);

// The dialog, with the answers it has collected so far.
class StationSetup {
 public:
  explicit StationSetup(screen::Pc& pc) : pc_(pc) {}

  // Runs the whole program; ends with the hand-over to the menu.
  [[noreturn]] void Run();

 private:
  void ShowExplanation();
  void AskStation();
  void AskMapCentre();
  void AskColour();
  // Draws the map from LATLONG.DAT and saves it with the station, then returns to the
  // menu: ReadCoastline, DrawWorldMap, SaveAndReport.
  [[noreturn]] void DrawAndSave();
  // The coastline points; when LATLONG.DAT is missing or cannot be used, says so and
  // returns to the menu.
  std::vector<files::LatLongPoint> ReadCoastline();
  // Saves MAP.DAT and QTH.DAT, tells how it went, and returns to the menu.
  [[noreturn]] void SaveAndReport();

  float StationNumberEntry();
  void InvalidInputNotice();
  void BlankRow(int row);

  screen::Pc& pc_;
  files::StationParameters station_;  // StationLat .. MapColor as they will be written
  float MapCentreLong = 0;            // degrees west at the map's centre; not stored
};

}  // namespace station_setup
