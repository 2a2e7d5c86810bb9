// The real-time satellite tracker: a live table of up to eight satellites of
// ELEMENTS.DAT, seen from the station of QTH.DAT at the PC clock's time, and on F9 a
// world map (MAP.DAT) with a moving marker per satellite.
//
// One Tracker object is the whole program: it holds the program-wide state (station,
// satellites, markers, the current view) and talks only to the virtual PC. Run() ends
// the program through TrackerExit, which hands over to the menu as "ORBHOME.BAS".
//
//   startup.cpp  start-up, banner, the clock dialog, marker shapes, loading, notices, exit
//   loop.cpp     TrackingLoop, SatelliteStep, the table screen, F9 and F10
//   map.cpp      the map screen, the markers and the status line
//   table.cpp    the texts and columns of a table row
//   tracking.cpp the tracked satellite: T in the table, its mark, starting and ending
//   links.cpp    the rotator and radio links that follow the tracked satellite
//   rotator.cpp  the rotator's plan for each pass of the tracked satellite
//   overlay.cpp  what the front-ends draw over the map: names, footprint, track, night
//   asking.cpp   the questions of T and F10, the links followed while one is open
//   rig.cpp      the radio's frequencies for the tracked satellite: RADIO.TXT, the
//                operator's dial and offset, the mode and tone keys
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/element_file.h"
#include "files/map_image.h"
#include "files/map_projection.h"
#include "files/radio_file.h"
#include "names/satellite_name.h"
#include "files/station_file.h"
#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "orbit/satellite.h"
#include "radio/radio.h"
#include "pass_search/pass_search.h"
#include "screen/overlay.h"
#include "screen/pc.h"
#include "sky_plot/sky_plot.h"
#include "sky/horizon.h"
#include "tracker/link_settings.h"
#include "tracker/map_overlay.h"
#include "tracker/table.h"

namespace tracker {

// The program's data files, by the names it opens them (messages name them so). An
// empty one is the file of its name in the PC's data folder (Settings::DataFile).
struct Paths {
  std::string elements{};  // ELEMENTS.DAT
  std::string station{};   // QTH.DAT
  std::string map{};       // MAP.DAT
  std::string radio{};     // RADIO.TXT, read only with a radio link
  std::string horizon{};   // HORIZON.TXT, the station's own horizon, when there is one
  std::string fits{};      // ELEMENTS.FIT, what the fitted records were made from (their names)
};

// The bottom row, where both views put their questions and the picked satellite, and
// how wide a blanked row is: 79 blanks from column 1, so that column 80 of the bottom
// row is never written and the screen never scrolls.
constexpr int kStatusRow = 25;
constexpr int kBlankWidth = screen::kRowTextWidth;

enum class View { TableView, MapView };
enum class MarkerShape { Cross, Disc };

class Tracker {
 public:
  explicit Tracker(screen::Pc& pc, Paths paths = {}, LinkSettings links = {});
  // Closes the links (the newest value not yet sent still goes out) and shows their
  // last state.
  ~Tracker();

  // Start-up, then the endless loop. Leaves only by TrackerExit (a screen::ProgramEnd).
  [[noreturn]] void Run();

 private:
  // ---- startup.cpp ----
  void Banner();
  void ReadFiles();
  void ClockDialog();
  std::string AskClock(const char* prompt, bool isDate);
  void BuildMarkers();
  void ReadHorizon();
  void LoadSatellites(const files::ElementFile& file);
  void ReadSlotNames(const files::ElementFile& file);
  [[noreturn]] void StaleElementsNotice(const orbit::Satellite& sat);
  [[noreturn]] void UnusableElementsNotice(const orbit::Satellite& sat);
  [[noreturn]] void MissingStationFilesScreen();
  [[noreturn]] void UnusableFileScreen(const std::string& message);
  [[noreturn]] void TrackerExit();

  // ---- loop.cpp ----
  [[noreturn]] void TrackingLoop();
  // A pass with no satellite, and the step of satellite i: false when a pending F9 ended
  // it, the view is then switched and the loop starts again.
  bool EmptyPass();
  bool SatelliteStep(int i);
  [[noreturn]] void UnusableInLoop(const orbit::Satellite& sat);
  void TableRow(int i, const screen::Clock::Reading& now);
  void TableScreen();
  void HeaderLines(int row);
  bool SwitchPending();  // takes a pending F9
  void ViewSwitch();
  bool ServiceF10();
  void ChooseSatellite();
  void BlankRow(int row);
  void SettleDelay();

  // ---- tracking.cpp ----
  // The tracked satellite is the one the links follow. It is kept apart from the map's
  // choice (F10's disc): F10 with a link set also tracks the satellite it chose, T in
  // the table asks for one, T answered with Enter alone ends the tracking. F9 and F10
  // with Enter alone leave it as it is. Without a link nothing is ever tracked.
  bool LinksSet() const { return rotator_ != nullptr || rig_ != nullptr; }
  void Track(int i);  // 0: none
  // The tracked satellite as loaded (its elements, SatName), or null when none.
  const orbit::Satellite* TrackedSatellite() const {
    return tracked_ == 0 ? nullptr : &sats_[static_cast<std::size_t>(tracked_ - 1)];
  }
  void AskTracked();
  void MarkTrackedRow();

  // ---- links.cpp ----
  void StartLinks();
  // Run by Track whenever the tracked satellite changes (to none too), before its
  // first values go out.
  void TrackingChanged();
  // At the end of every step: the tracked satellite's values to the links.
  void FollowTracked(int i, const screen::Clock::Reading& now);
  // The same without the links' row: when satellite i is the tracked one, its values.
  void SendTracked(int i, const screen::Clock::Reading& now);
  void ShowLinkState(bool force);
  int LinkStateRow() const;

  // ---- rotator.cpp ----
  // The range and rules from the settings and the station's horizon.
  void StartRotator();
  // The plan is made once a pass: at its rise (or when tracking starts during it),
  // for the pass under way or the next one, and kept to its set.
  void ForgetRotatorPlan();
  // True while the range is still to come from rotctld (nothing is sent meanwhile).
  bool RotatorAwaitsRange() const { return rotator_ != nullptr && !rotatorRangeKnown_; }
  // What the rotator is told at the tracked satellite's instant `t` (its epoch-year
  // count), the satellite being at `look` then.
  std::optional<radio::Pointing> RotatorCommand(const orbit::Satellite& sat, double t, const orbit::PreciseLook& look);
  // The rotator's part of the links' row, at most `width` characters.
  std::string RotatorStateText(std::size_t width) const;
  // ---- rig.cpp ----
  // RADIO.TXT read and matched to the satellites of ELEMENTS.DAT by the rule for names.
  void ReadRadioChannels();
  void StartRigFollow();  // for the satellite just tracked
  void EndRigFollow();    // a changed offset saved to RADIO.TXT
  // The radio's frequencies at `rangeRate` (km/s) of the tracked satellite.
  void RigWant(double rangeRate);
  // In SSB and CW the radio follows the Doppler shift between the clock's seconds: the
  // tracked satellite is evaluated at the clock's finer instant at each step (FM keeps
  // the evaluation of the whole second and its threshold).
  bool RigBetweenSeconds() const;
  void RigFollowFinely(const screen::Clock::Reading& now);
  // Each step: a dial the operator turned, or the dial held, moves where they listen.
  void RigDial();
  // The offset, mode, tone and hold keys while a satellite is tracked; true when taken.
  bool RigKey(screen::Key key);
  // The radio's part of the links' row.
  std::string RigText() const;

  // ---- asking.cpp ----
  // A question on the bottom row (blanked first, keys typed before it dropped) and its
  // reply after "? ", as Pc::LineInput takes it, and a wait for any key; with a link set
  // the tracked satellite is followed meanwhile.
  std::string AskOnBottomRow(std::string_view question);
  void WaitAnyKey();
  void FollowWhileAsking();

  // ---- map.cpp ----
  void MapScreen();
  void PlaceOnMap(int i);
  void UpdateMarker(int i, float x, float y);
  void StatusLine(int i);

  // ---- overlay.cpp ----
  void OverlayKey(screen::Key key);  // L, N and S switch the overlay's parts
  void MapOverlayStep(int i, const screen::Clock::Reading& now);
  void ShowOverlay();
  int OverlaySatellite() const;      // the satellite the overlay follows, or 0
  void FollowOnMap(int i, const screen::Clock::Reading& now);
  void UpdateNight(const screen::Clock::Reading& now);
  int SkySatellite() const;          // the satellite of the sky view, or 0
  void FollowOnSky(int i, const screen::Clock::Reading& now);
  screen::SkyPlot SkyPanel() const;

  screen::Pc& pc_;
  // What each satellite answers to at T and in RADIO.TXT: its name, and the published
  // name and catalogue number of a fitted record (ELEMENTS.FIT); every slot of the file.
  std::vector<names::Satellite> slotNames_;
  Paths paths_;

  // Station (QTH.DAT), held in single; the call sign cut to at most 10 characters.
  files::StationParameters station_;
  std::string stationCall_;
  files::MapBuffer mapBuffer_{};         // MapBuffer: the screen image of MAP.DAT
  files::MapProjection projection_;      // one projection, its last result shared by all uses

  // The station's own horizon (HORIZON.TXT), flat without the file or when it cannot
  // be used: the rise alert is given while a satellite is within a degree above it.
  sky::Horizon horizon_;

  orbit::OrbitModel model_;
  orbit::SecularState secular_;          // the step's evaluation of its satellite
  orbit::Evaluation look_;
  float clockYear_ = 0;                  // ClockYear: two-digit year read back in the dialog

  std::array<orbit::Satellite, files::kTrackerMaxSatellites> sats_{};  // SatelliteTable
  int loadedCount_ = 0;                  // LoadedCount: entries of sats_ in use, 0..8
  std::array<RowTextMemo, files::kTrackerMaxSatellites> rowTexts_{};  // each satellite's last row

  screen::PixelBlock crossMarker_;       // CrossMarker: 9 x 5 pixels
  screen::PixelBlock discMarker_;        // DiscMarker: 9 x 5 pixels

  View currentView_ = View::TableView;   // switched by F9
  bool mapSelectionActive_ = false;      // a satellite chosen with F10 has the disc and row 25
  int mapSelection_ = 0;                 // MapSelection, 1..LoadedCount while active

  // Per satellite: top-left corner and shape of the marker last drawn (MarkerLeft,
  // MarkerTop, MarkerShape), and whether every satellite has one on the map now shown.
  std::array<int, files::kTrackerMaxSatellites> markerLeft_{};
  std::array<int, files::kTrackerMaxSatellites> markerTop_{};
  std::array<MarkerShape, files::kTrackerMaxSatellites> markerShape_{};
  bool markersPlaced_ = false;
  std::array<bool, files::kTrackerMaxSatellites> markerOnMap_{};  // drawn since the map was shown
  float stationX_ = 0, stationY_ = 0;  // the station circle's centre

  // The overlay (screen/overlay.h): drawn by the front-ends over the map, never part of
  // it. Its parts are switched by keys; the picture of the map is the same either way.
  bool overlayOn_ = true;
  bool nightOn_ = true;
  bool skyOn_ = false;
  files::MapSettings mapSettings_;
  orbit::OrbitModel overlayModel_;     // the track's evaluations, apart from the step's
  int followed_ = 0;                   // the satellite the footprint and track belong to
  MapRuns footprint_, groundTrack_;
  double trackFrom_ = 0;               // DayNumber the ground track starts at
  screen::NightMask night_;
  std::string nightMinute_;            // the clock's minute the night side was worked out for
  // The sky view: the pass (in progress, or the next) of the satellite it shows.
  struct SkyPass {
    int satellite = 0;                 // 0: nothing worked out yet
    pass_search::Visibility visibility = pass_search::Visibility::NeverRises;
    pass_search::Pass pass;
    std::vector<sky_plot::SkySample> track;
    sky_plot::SkySample tca;
    std::int64_t unixAtSearch = 0;     // the clock, and its DayNumber, when it was worked out
    double dayAtSearch = 0;
    std::optional<screen::SkyPoint> now;  // where the satellite stands, when above the horizon
  };
  SkyPass sky_;

  // The tracked satellite, 1..LoadedCount, or 0 for none; the table row marked for it
  // (0: none).
  int tracked_ = 0;
  int markedRow_ = 0;

  // The links, when set: what they follow and what the screen last showed of them.
  LinkSettings linkSettings_;
  std::unique_ptr<radio::RotatorLink> rotator_;
  std::unique_ptr<radio::RigLink> rig_;
  files::RadioFile radioFile_;
  std::vector<int> channelOfSlot_;       // RADIO.TXT's channel of each ELEMENTS.DAT slot, -1: none
  std::array<float, files::kTrackerMaxSatellites> beacons_{};  // MHz, from ELEMENTS.DAT
  // The tracked satellite's radio: its frequencies at the satellite, where the operator
  // listens (Hz at the satellite, on the downlink's scale), the offset added to the
  // downlink, and what the radio has told of its dial.
  struct RigFollow {
    bool known = false;            // a frequency to tune to
    files::RadioChannel* channel = nullptr;  // its RADIO.TXT line, null: the beacon
    radio::SatelliteRadio radio;
    double listen = 0;
    double offset = 0;
    std::uint64_t revision = 0;    // grows with each offset key
    std::uint64_t tuningsSeen = 0, readingsSeen = 0;
    double rangeRate = 0;          // of the last evaluation
    bool evaluated = false;
    double evaluatedAt = 0;        // its DayNumber, when between the seconds
    std::string refused;           // a frequency no radio can take, named on the row
  } rigFollow_;
  bool holdDial_ = false;            // the transponder's downlink dial is the operator's alone
  orbit::PreciseStation preciseStation_;
  std::string followedInstant_;          // satellite and clock reading last evaluated
  std::string shownLinkState_;           // the state row as last written
  View shownLinkView_ = View::TableView;

  // The rotator's rules (range, lead, park, floor, the station's horizon), and its plan.
  radio::RotatorRules rotatorRules_;
  bool rotatorRangeKnown_ = false;              // from the setting, or rotctld has answered
  std::string rotatorRangeNote_;                // why the common range is used, when rotctld gave none
  std::optional<radio::PassPlan> rotatorPlan_;  // the pass under way or the next one
  double noPassBefore_ = 0;                     // with no plan: none was found before this instant
  double rotatorTime_ = 0;                      // the instant last evaluated for the rotator
};

}  // namespace tracker
