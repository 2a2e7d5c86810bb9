// Start-up of the tracker: banner, files, station, the clock dialog, the marker shapes,
// the satellites with their epoch test, the notices that end the program, and the
// common end, TrackerExit.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/fit_file.h"
#include "files/horizon_file.h"
#include "files/satellite_table.h"
#include "files/station_pair.h"
#include "format/decimal.h"
#include "screen/notice.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

// Added below the notices about element sets: where fresh ones come from.
constexpr const char* kFreshElementsHint = "(Fresh element sets: element-import, or the element editor.)";

// The notices about element sets: below what the start-up printed, the prompt one blank
// line after them; keys typed before do not end the wait.
constexpr std::string_view kElementsPrompt = "DEPRESS ANY KEY TO CONTINUE.";
constexpr screen::NoticeLayout kElementsNotice{.flowing = true, .clearScreen = false, .discardKeys = true};

}  // namespace

namespace {

constexpr int kBannerRow = 2;
const char* const kBanner[] = {
    "   SATELLITE TRACKING PROGRAM - amateur satellite orbit suite, 12/2026",
    "   by the developers of the orbit suite, 2026",
    "                     Real-time tracking of amateur radio satellites",
    "                     from Keplerian elements and the PC clock",
};

// The clock dialog's prompts: 57 characters each, the typed text starts in column 60.
constexpr int kPromptRow = 20;
// Where a HORIZON.TXT that cannot be used is named: two rows between the clock and the
// prompt.
constexpr int kHorizonNoteRow = 16;
constexpr std::size_t kHorizonNoteWidth = 76;
constexpr int kPromptColumn = 3;
constexpr int kReplyColumn = 60;
constexpr const char* kDatePrompt = "ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY. ";
constexpr const char* kTimePrompt = "ENTER NEW UTC TIME (HH:MM:SS)?.. IF NOT PRESS ENTER KEY. ";

// Graphics text colour of the start-up screens (brown).
constexpr std::uint8_t kStartupColor = 6;

Paths InDataFolder(Paths paths, const screen::Settings& settings) {
  const std::pair<std::string*, const char*> files[] = {{&paths.elements, "ELEMENTS.DAT"},
                                                        {&paths.station, "QTH.DAT"},
                                                        {&paths.map, "MAP.DAT"},
                                                        {&paths.radio, "RADIO.TXT"},
                                                        {&paths.horizon, "HORIZON.TXT"},
                                                        {&paths.fits, "ELEMENTS.FIT"}};
  for (const auto& [path, name] : files)
    if (path->empty()) *path = settings.DataFile(name);
  return paths;
}

}  // namespace

Tracker::Tracker(screen::Pc& pc, Paths paths, LinkSettings links)
    : pc_(pc), paths_(InDataFolder(std::move(paths), pc.settings())), projection_(files::MapSettings{}), linkSettings_(std::move(links)) {
  markerShape_.fill(MarkerShape::Cross);
}

void Tracker::Run() {
  // Function keys type nothing; graphics mode, brown text.
  pc_.Cls();
  pc_.SetKeyText(9, "");
  pc_.SetKeyText(10, "");
  pc_.SetGraphicsMode();
  pc_.Out(screen::kColorSelectPort, kStartupColor);
  Banner();

  // The element file, created empty when missing. It is read whole into memory here;
  // one that cannot even be created or read ends the program with its message.
  files::Result<files::ElementFile> elements = files::ElementFile::Open(paths_.elements);
  if (!elements) UnusableFileScreen(elements.message);

  // QTH.DAT and MAP.DAT, the call sign, the station geometry.
  ReadFiles();
  ReadHorizon();
  ReadSlotNames(*elements);
  StartLinks();  // they connect while the clock is set

  ClockDialog();
  pc_.Cls();
  BuildMarkers();
  model_.BuildYearTable();
  overlayModel_ = model_;
  LoadSatellites(*elements);
  elements.value.reset();  // the element file is not needed any more

  // F9 is served at the loop's test points; F10 is remembered until the map asks.
  pc_.SetKeyTrap(9, screen::TrapState::Live);
  pc_.SetKeyTrap(10, screen::TrapState::Held);
  currentView_ = View::TableView;
  mapSelectionActive_ = false;
  TableScreen();
  TrackingLoop();
}

void Tracker::Banner() {
  pc_.Locate(kBannerRow, 1);
  for (const char* line : kBanner) pc_.PrintLine(line);
}

// QTH.DAT is looked for first, MAP.DAT is loaded next, and only then are the station
// values used: a missing file of either kind gives the same screen.
void Tracker::ReadFiles() {
  files::StationRead qth;
  files::MapRead map;
  const files::Status pair = files::ReadAsPair(paths_.station, [&] {
    qth = files::ReadStationFile(paths_.station, 8);
    map = files::ReadMapImage(paths_.map);
    if (qth.outcome != files::StationRead::Outcome::Ok || map.outcome != files::MapRead::Outcome::Ok)
      return files::Status::Ok();
    return files::CheckStationPair(paths_.station, qth.params, paths_.map, map.buffer);
  });
  if (qth.outcome == files::StationRead::Outcome::Missing) MissingStationFilesScreen();
  if (map.outcome == files::MapRead::Outcome::Missing) MissingStationFilesScreen();
  if (map.outcome == files::MapRead::Outcome::Unusable) UnusableFileScreen(map.message);
  mapBuffer_ = map.buffer;
  if (qth.outcome == files::StationRead::Outcome::Unusable) UnusableFileScreen(qth.message);
  if (!pair) UnusableFileScreen(pair.message);

  station_ = qth.params;
  stationCall_ = files::CutCallSign(station_.StationCall);
  mapSettings_ = files::MapSettings{station_.MapSplitLong, station_.MapXBaseLow, station_.MapXBaseHigh};
  projection_ = files::MapProjection(mapSettings_);
  model_.station =
      orbit::SetupStationTracker(station_.StationLat, station_.StationLong, station_.StationHeightSingle);
}

// HORIZON.TXT when there is one; one that cannot be used is named on the start screen
// and the 0-degree horizon kept.
void Tracker::ReadHorizon() {
  const files::HorizonFile file = files::ReadHorizonFile(paths_.horizon);
  horizon_ = file.horizon;
  if (file.problems.empty()) return;
  std::string first = file.problems.front();
  first.resize(std::min<std::size_t>(first.size(), kHorizonNoteWidth));
  pc_.Locate(kHorizonNoteRow, 4);
  pc_.PrintLine(first);
  pc_.Locate(kHorizonNoteRow + 1, 4);
  pc_.PrintLine(std::filesystem::path(paths_.horizon).filename().string() +
                " is not used: the rise alert keeps the 0-degree horizon.");
}

// Shows the PC's date and time and lets the user set either. Only the program's own
// clock offset changes. An empty answer keeps the clock as it is; an answer the clock
// refuses is erased and asked again.
void Tracker::ClockDialog() {
  const screen::Clock::Reading shown = pc_.clock().Read();
  pc_.Locate(12, 30);
  pc_.ShowCursor(false);
  pc_.PrintLine("UTC DATE= " + shown.date);
  pc_.Locate(13, 30);
  pc_.PrintLine("UTC TIME= " + shown.time);

  AskClock(kDatePrompt, true);
  const std::string date = pc_.clock().Read().date;
  clockYear_ = format::ReadNumberSingle(date.substr(date.size() - 2));
  pc_.Locate(12, 40);
  pc_.ShowCursor(false);
  pc_.PrintLine(date);
  pc_.Locate(kPromptRow, kReplyColumn);
  pc_.PrintLine(std::string(15, ' '));

  AskClock(kTimePrompt, false);
  // The time shown on row 13 is left as first shown.
}

std::string Tracker::AskClock(const char* prompt, bool isDate) {
  for (;;) {
    pc_.Locate(kPromptRow, kPromptColumn);
    const std::string answer = pc_.LineInput(prompt, {.questionMark = false, .stayOnRow = false});
    // Setting the clock to its own current reading changes nothing, and not setting it
    // cannot lose a second that ticks between the reading and the setting.
    if (answer.empty()) return answer;
    screen::Clock& clock = pc_.clock();
    if (isDate ? clock.SetDate(answer) : clock.SetTime(answer)) return answer;
    pc_.Beep();
    pc_.Locate(kPromptRow, kReplyColumn);
    pc_.Print(std::string(answer.size(), ' '));  // wraps over the rows the echo took
  }
}

// The two marker shapes are drawn at the top-left corner, captured, and erased again by
// placing them there by exclusive-or.
void Tracker::BuildMarkers() {
  pc_.Line(4, 0, 4, 4);
  pc_.Line(0, 2, 8, 2);
  crossMarker_ = pc_.GetBlock(0, 0, 8, 4);
  pc_.PutXor(0, 0, crossMarker_);

  pc_.Circle(4, 2, 4);
  pc_.Paint(2, 2);
  discMarker_ = pc_.GetBlock(0, 0, 8, 4);
  pc_.PutXor(0, 0, discMarker_);
}

void Tracker::ReadSlotNames(const files::ElementFile& file) {
  const files::FitFile fits = files::ReadFitFile(paths_.fits).file;
  slotNames_.clear();
  for (const files::ListedSatellite& s :
       files::ReadSatelliteList(file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; })
           .satellites)
    slotNames_.push_back(files::RecordSatellite(ShownName(s.name), file.ReadRaw(s.slot), fits));
}

// Slots 1..8 in order, up to an empty slot or one named "END"; each satellite's epoch
// must lie in ClockYear or the year before.
void Tracker::LoadSatellites(const files::ElementFile& file) {
  enum class Refusal { None, Stale, Unusable } refusal = Refusal::None;
  const files::SatelliteList list =
      files::ReadSatelliteList(file, files::kTrackerMaxSatellites, [&](const files::ListedSatellite& listed) {
        const orbit::Satellite sat = files::ToSatellite(listed);
        if (!(sat.EpochYear == clockYear_ || sat.EpochYear == clockYear_ - 1.0f)) {
          refusal = Refusal::Stale;
          return false;
        }
        if (!orbit::CanEvaluate(sat)) {
          refusal = Refusal::Unusable;
          return false;
        }
        return true;
      });
  loadedCount_ = 0;
  for (const files::ListedSatellite& listed : list.satellites) {
    orbit::Satellite sat = files::ToSatellite(listed);
    sat.SatName = ShownName(sat.SatName);
    beacons_[static_cast<std::size_t>(loadedCount_)] = sat.BeaconFreq;  // for a radio link only
    sat.BeaconFreq = 0;  // the table has no use for the beacon
    sats_[static_cast<std::size_t>(loadedCount_++)] = sat;
  }
  if (list.stopped && refusal == Refusal::Stale) StaleElementsNotice(files::ToSatellite(list.refused));
  if (list.stopped && refusal == Refusal::Unusable) UnusableElementsNotice(files::ToSatellite(list.refused));
}

void Tracker::StaleElementsNotice(const orbit::Satellite& sat) {
  screen::ShowNotice(pc_,
                     {"ELEMENTS FOR SATELLITE " + ShownName(sat.SatName) + " NOT FROM CURRENT OR PRECEEDING YEAR.",
                      "THE CURRENT DATE IS " + pc_.clock().Read().date + " ACCORDING TO YOUR COMPUTER.",
                      "SET SYSTEM DATE OR UPDATE SATELLITE ORBITAL ELEMENTS.", kFreshElementsHint},
                     kElementsPrompt, kElementsNotice);
  TrackerExit();
}

// An element set the model cannot evaluate (an eccentricity of 1 or more, a mean motion
// of 0 or less, a value that is not a number) would give nonsense or no end to Kepler's
// equation; the user is told which satellite it is.
void Tracker::UnusableElementsNotice(const orbit::Satellite& sat) {
  screen::ShowNotice(pc_, {"ELEMENTS FOR SATELLITE " + ShownName(sat.SatName) + " CANNOT BE USED.", kFreshElementsHint},
                     kElementsPrompt, kElementsNotice);
  TrackerExit();
}

void Tracker::MissingStationFilesScreen() {
  screen::NoticeLayout layout;
  layout.lineEnds = true;
  screen::ShowNotice(pc_,
                     {"File QTH.DAT and or MAP.DAT is missing. You must setup ground ",
                      "station parameters by selecting that option from the menu in ",
                      "order to build files QTH.DAT and MAP.DAT."},
                     screen::kReturnToMenuPrompt, layout);  // a key typed before ends the wait at once
  TrackerExit();
}

// A data file that is there but cannot be used: its message, laid out like the screen of
// a missing station file.
void Tracker::UnusableFileScreen(const std::string& message) {
  screen::NoticeLayout layout;
  layout.lastLineRow = 20;
  layout.lineEnds = true;
  layout.wrapWidth = 70;
  screen::ShowNotice(pc_, {message}, screen::kReturnToMenuPrompt, layout);
  TrackerExit();
}

void Tracker::TrackerExit() {
  pc_.SetKeyText(9, "KEY");
  pc_.SetKeyText(10, "SCREEN 0,0,0");
  pc_.HandOver("ORBHOME.BAS");
}

}  // namespace tracker
