/*
 * Turns one listed pass into a table and a polar plot, then pages through them until the user
 * leaves. MakePassView samples the orbit model twice over the same span, at the table's instants
 * for the rows and in finer steps for the track, and puts both into a PassView. ShowPassView only
 * reads that view: it draws title, table page and overlay afresh for each page, and the keys
 * decide whether to turn or return. Pass instants are day counts in the satellite's epoch year,
 * while the times shown are Unix seconds.
 */
#include "passes/pass_view.h"

#include <algorithm>
#include <cmath>

#include "format/text.h"
#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "passes/output.h"
#include "sky_plot/sky_plot.h"

namespace passes {

namespace {

constexpr int kTitleRow = 1;
constexpr int kBeaconRow = 2;
constexpr int kHeadingsRow = 3;
constexpr int kFirstRow = 4;
constexpr int kKeysRow = 25;
// With cells of 8 pixels, column 43 starts at pixel 336, clear of the plot's right edge at 328.
constexpr int kTableColumn = 43;
// The plot: the left half of the screen, between the headings and the keys.
constexpr int kPlotLeft = 0, kPlotTop = 2 * 8, kPlotRight = 41 * 8, kPlotBottom = 24 * 8;
constexpr int kTextColor = 15;

// A row's text, cut to the width a row takes.
std::string Text(const char* pattern, auto... values) {
  std::string line = format::Printed(pattern, values...);
  if (line.size() > screen::kRowTextWidth) line.resize(screen::kRowTextWidth);
  return line;
}

}  // namespace

PassView MakePassView(const Station& station, const orbit::Satellite& sat, const ListedPass& pass, UnixTime from) {
  PassView view;
  view.satellite = pass.satellite;
  view.beacon = sat.BeaconFreq;
  view.pass = pass;
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(station.lat, station.westLong, station.height);
  model.BuildYearTable();
  model.LookupYearAngle(sat.EpochYear);
  const orbit::PreciseStation precise = orbit::SetupStationPrecise(station.lat, station.westLong, station.height);
  // Unix seconds and the satellite's day count, as the list converts them.
  const double start = DayNumberOf(from, sat.EpochYear);
  // The two conversions are inverses anchored at `from`: t = start + 0.5 is from + 43200 seconds,
  // and back.
  const auto dayOf = [&](double unix) { return start + (unix - static_cast<double>(from)) / 86400.0; };
  const auto unixOf = [&](double t) { return static_cast<double>(from) + (t - start) * 86400.0; };

  const pass_search::Pass& p = pass.pass;
  for (const double t : sky_plot::MinuteInstants(p.aos, p.los)) {
    const sky_plot::SkySample s = sky_plot::SampleAt(model, sat, t);
    PassViewRow row;
    const double unix = unixOf(t);
    // The end rows take the list's own whole seconds, so they agree with the title: a LOS at 100.2
    // s is listed as 101, where rounding to the nearest would show 100. A pass in progress starts
    // at the list's start.
    row.time = t == p.aos ? pass.aos : t == p.los ? pass.los : static_cast<UnixTime>(std::floor(unix + 0.5));
    row.azimuth = s.azimuth;
    row.elevation = s.elevation;
    row.range = s.range;
    if (sat.BeaconFreq > 0) {
      const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, precise, dayOf(unix));
      // MHz become Hz, and the minus sign makes a growing range lower the frequency: 145 MHz
      // receding at 3 km/s gives about -1451 Hz.
      row.doppler = -static_cast<double>(sat.BeaconFreq) * 1e6 * look.RangeRate / static_cast<double>(orbit::SpeedOfLight);
    }
    view.rows.push_back(row);
  }
  const std::vector<sky_plot::SkySample> track =
      sky_plot::TrackOf(model, sat, p.aos, p.los, sky_plot::TrackSteps(p.aos, p.los));
  // Copies, so that changing the rise mark leaves the track itself alone; the track must hold at
  // least one sample.
  sky_plot::SkySample aos = track.front(), los = track.back();
  if (p.inProgress) aos.t = -1;  // risen before the list's start: its rise is not known
  // The highest point is sampled at its own instant, as it may fall between two steps of the
  // track.
  view.plot = sky_plot::PlotOf(track, aos, sky_plot::SampleAt(model, sat, p.tca), los);
  return view;
}

void ShowPassView(screen::Pc& pc, const PassView& view, int slot, bool local) {
  // Rounds up: 20 rows give (20 + 18) / 19 = 2 pages, and no rows still give one.
  const int pages = std::max<int>(1, static_cast<int>((view.rows.size() + kViewRowsPerPage - 1) / kViewRowsPerPage));
  // Times as the list tells them: "HH:MM:SS", in UTC or local time.
  const auto clock = [local](UnixTime t) { return DateTime(t, local).substr(11); };
  const std::string day = DateTime(view.pass.aos, local);  // YYYY-MM-DD HH:MM:SS
  const std::string zone = ZoneName(view.pass.aos, local);
  int page = 0;
  for (;;) {
    pc.SetGraphicsMode();
    pc.Out(screen::kColorSelectPort, kTextColor);
    pc.Locate(kTitleRow, 1);
    pc.Print(Text("%s  %s-%s  AOS %s  TCA %s  EL %.1f  LOS %s %s", NameText(view.satellite).c_str(),
                  day.substr(5, 5).c_str(), day.substr(0, 4).c_str(), clock(view.pass.aos).c_str(),
                  clock(view.pass.tca).c_str(), static_cast<double>(view.pass.pass.maxElevation),
                  clock(view.pass.los).c_str(), zone.substr(0, zone.find(' ')).c_str()));
    pc.Locate(kBeaconRow, kTableColumn);
    if (view.beacon > 0)
      pc.Print(Text("DOPPLER AT THE BEACON, %.4f MHz", static_cast<double>(view.beacon)));
    else
      pc.Print("NO BEACON IN ELEMENTS.DAT");
    pc.Locate(kHeadingsRow, kTableColumn);
    pc.Print("  TIME      AZ    EL  RANGE  DOPPLER");
    const std::size_t first = static_cast<std::size_t>(page) * kViewRowsPerPage;
    // The last page may be short: of 25 rows, page 1 (counted from 0) shows rows 19 to 24 on
    // screen rows 4 to 9.
    for (std::size_t i = first; i < view.rows.size() && i < first + kViewRowsPerPage; ++i) {
      const PassViewRow& row = view.rows[i];
      pc.Locate(kFirstRow + static_cast<int>(i - first), kTableColumn);
      // Tests whether there is a shift, not its value, so a shift of zero is still printed.
      const std::string doppler = row.doppler ? Text("%+8.0f", *row.doppler) : std::string();
      pc.Print(Text("%s %5.1f %5.1f %6.0f %s", clock(row.time).c_str(),
                    RoundedAzimuth(row.azimuth, 10), static_cast<double>(row.elevation),
                    static_cast<double>(row.range), doppler.c_str()));
    }
    pc.Locate(kKeysRow, 1);
    pc.Print(Text("Esc, 0 or Enter: the list   Space/PgDn, PgUp: the table%*sPage %d of %d", 6, "", page + 1, pages));
    screen::Overlay overlay;
    overlay.shown = true;
    // The view is const and keeps its plot unplaced; the position and colour slot go into the
    // overlay's copy.
    overlay.sky = view.plot;
    overlay.sky->left = kPlotLeft;
    overlay.sky->top = kPlotTop;
    overlay.sky->right = kPlotRight;
    overlay.sky->bottom = kPlotBottom;
    overlay.sky->slot = slot;
    pc.SetOverlay(std::move(overlay));
    // A page turn breaks out of this loop only, and the outer one redraws; a key that does nothing
    // here, such as PgUp on the first page, beeps and waits again.
    for (;;) {
      const screen::Key key = pc.WaitKey();
      // Graphics mode and overlay are still set on return.
      if (key == screen::kEsc || key == '0' || key == screen::kEnter) return;
      if ((key == ' ' || key == screen::kPageDown) && page + 1 < pages) {
        ++page;
        break;
      }
      if (key == screen::kPageUp && page > 0) {
        --page;
        break;
      }
      pc.Beep();
    }
  }
}

}  // namespace passes
