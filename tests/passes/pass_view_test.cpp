// The sky view of a pass: its plotted track against the orbit model's azimuth and
// elevation at the same instants, in the plot as the front-ends draw it, and its table
// of minutes, for three passes over Greenwich: one overhead, one low in the south and
// one that crosses the north.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "passes/pass_list.h"
#include "passes/pass_view.h"
#include "screen/overlay_cells.h"
#include "screen/overlay_colors.h"
#include "screen/overlay_pixels.h"
#include "screen/pc.h"
#include "screen/terminal_picture.h"
#include "sky_plot/sky_plot.h"
#include "tests/passes/sample_satellites.h"
#include "tests/support/sample_clock.h"

namespace {

using passes::ListedPass;

const passes::Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};

passes::UnixTime SampleClock() {
  std::int64_t t = 0;
  EXPECT_TRUE(format::ParseInstant(test_support::kSampleSetsClock, t));
  return t;
}

const passes::PassList& SampleList() {
  static const passes::PassList list =
      passes::ListPasses(kGreenwich, test_support::SampleSatellites(), SampleClock(), 2.0, 0.0f);
  return list;
}

// The three passes: the satellite, its AOS in the list, and what makes it the kind of
// pass it is.
struct PassCase {
  const char* what;
  const char* satellite;
  const char* aos;  // UTC, as the list rounds it
  float minElevation, maxElevation;  // the pass's highest elevation lies between
  float tcaFrom, tcaTo;              // the azimuth at TCA lies between (degrees, may wrap)
};
const PassCase kPasses[] = {
    {"overhead", "ISS", "2026-11-30 13:35:33", 80, 90, 0, 360},
    {"low in the south", "ISS", "2026-12-02 10:23:52", 0, 20, 135, 225},
    {"crossing the north", "RS15", "2026-12-01 03:05:26", 20, 60, 315, 45},
};

const ListedPass& Find(const PassCase& c) {
  for (const ListedPass& p : SampleList().passes)
    if (p.satellite == c.satellite && format::UtcText(p.aos, "%Y-%m-%d %H:%M:%S") == c.aos) return p;
  ADD_FAILURE() << c.what << ": no pass of " << c.satellite << " at " << c.aos;
  static const ListedPass none;
  return none;
}

orbit::Satellite SatelliteOf(const char* name) { return test_support::SampleSatellite(name); }

// The model as the predictor sets it up, evaluated here on its own.
struct Model {
  orbit::OrbitModel model;
  orbit::Satellite sat;
  explicit Model(const orbit::Satellite& s) : sat(s) {
    model.station = orbit::SetupStationPredictor(kGreenwich.lat, kGreenwich.westLong, kGreenwich.height);
    model.BuildYearTable();
    model.LookupYearAngle(sat.EpochYear);
  }
  screen::SkyPoint At(double t) {
    const orbit::Evaluation look = model.ComputeLookAngles(sat, model.UpdateSecular(sat, t), t);
    return {look.Azimuth, look.Elevation};
  }
};

bool AzimuthBetween(float az, float from, float to) {
  return from <= to ? az >= from && az <= to : az >= from || az <= to;
}

TEST(PassView, ThePlottedTrackIsTheModelsAzimuthAndElevation) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.what);
    const ListedPass& pass = Find(c);
    ASSERT_EQ(pass.satellite, c.satellite);
    EXPECT_GE(pass.pass.maxElevation, c.minElevation);
    EXPECT_LE(pass.pass.maxElevation, c.maxElevation);
    EXPECT_TRUE(AzimuthBetween(pass.pass.tcaAzimuth, c.tcaFrom, c.tcaTo)) << pass.pass.tcaAzimuth;
    const passes::PassView view = passes::MakePassView(kGreenwich, SatelliteOf(c.satellite), pass, SampleList().from);
    Model m(SatelliteOf(c.satellite));
    const double aos = pass.pass.aos, los = pass.pass.los;
    const std::size_t steps = view.plot.track.size() - 1;
    ASSERT_GE(steps, 12u);
    // About one point every 10 s.
    EXPECT_NEAR((los - aos) * 86400.0 / static_cast<double>(steps), 10.0, 1.0);
    for (std::size_t k = 0; k <= steps; ++k) {
      const double t = k == steps ? los : aos + (los - aos) * static_cast<double>(k) / static_cast<double>(steps);
      EXPECT_EQ(view.plot.track[k], m.At(t)) << "point " << k;
    }
    // Rising and setting on the horizon, highest at TCA.
    EXPECT_NEAR(view.plot.track.front().elevation, 0.0f, 0.05f);
    EXPECT_NEAR(view.plot.track.back().elevation, 0.0f, 0.05f);
    ASSERT_EQ(view.plot.marks.size(), 3u);
    const double instants[] = {aos, pass.pass.tca, los};
    const char* const names[] = {"AOS", "TCA", "LOS"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(view.plot.marks[static_cast<std::size_t>(i)].text, names[i]);
      EXPECT_EQ(view.plot.marks[static_cast<std::size_t>(i)].at, m.At(instants[i])) << names[i];
    }
    EXPECT_NEAR(view.plot.marks[1].at.elevation, pass.pass.maxElevation, 0.01f);
  }
}

TEST(PassView, ATableRowForEveryMinuteWithTheBeaconsDoppler) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.what);
    const ListedPass& pass = Find(c);
    const orbit::Satellite sat = SatelliteOf(c.satellite);
    const passes::PassView view = passes::MakePassView(kGreenwich, sat, pass, SampleList().from);
    ASSERT_GE(view.rows.size(), 3u);
    EXPECT_EQ(view.rows.front().time, pass.aos);
    EXPECT_EQ(view.rows.back().time, pass.los);
    EXPECT_FLOAT_EQ(view.beacon, 145.8f);
    const orbit::PreciseStation precise = orbit::SetupStationPrecise(kGreenwich.lat, kGreenwich.westLong, kGreenwich.height);
    Model m(sat);
    const double start = passes::DayNumberOf(SampleList().from, sat.EpochYear);
    bool approaching = true;
    for (std::size_t i = 1; i + 1 < view.rows.size(); ++i) {
      const passes::PassViewRow& row = view.rows[i];
      EXPECT_EQ(row.time % 60, 0) << i;  // whole minutes
      EXPECT_EQ(row.time - view.rows[i - 1].time, i == 1 ? row.time - view.rows[0].time : 60) << i;
      const double t = start + static_cast<double>(row.time - SampleList().from) / 86400.0;
      EXPECT_EQ((screen::SkyPoint{row.azimuth, row.elevation}), m.At(t)) << i;
      EXPECT_GE(row.elevation, 0.0f) << i;
      ASSERT_TRUE(row.doppler.has_value());
      const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, precise, t);
      EXPECT_NEAR(*row.doppler, -145.8e6 * look.RangeRate / 299792.5, 0.5) << i;
      // Up before the closest point, down after it, and no more than 145.8 MHz x 8 km/s / c.
      if (*row.doppler < 0) approaching = false;
      if (!approaching) {
        EXPECT_LT(*row.doppler, 0) << i;
      }
      EXPECT_LT(std::fabs(*row.doppler), 145.8e6 * 8.0 / 299792.5) << i;
    }
    EXPECT_FALSE(approaching);
  }
}

// The view shown on a PC: its overlay as the pass screen hands it over.
struct ShownView {
  screen::Pc pc{screen::Clock::Frozen(0)};
  struct EscAtOnce : screen::Frontend {
    void Feed(screen::Pc& p, Poll why) override {
      if (why == Poll::Wait) p.Type(screen::kEsc);
    }
    void Changed(const screen::Pc&) override {}
    void Beep() override {}
  } keys;
  explicit ShownView(const passes::PassView& view) {
    pc.SetFrontend(&keys);
    passes::ShowPassView(pc, view, 2);
  }
};

TEST(PassView, TheFrontEndsPlotEveryPointWhereTheModelPutsIt) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.what);
    const ListedPass& pass = Find(c);
    const passes::PassView view = passes::MakePassView(kGreenwich, SatelliteOf(c.satellite), pass, SampleList().from);
    ShownView shown(view);
    ASSERT_TRUE(shown.pc.graphicsMode());
    ASSERT_TRUE(shown.pc.overlay().sky.has_value());
    const screen::SkyPlot& plot = *shown.pc.overlay().sky;
    const screen::OverlayColors colors = screen::ColorsForMap(shown.pc.colorSelect());
    Model m(SatelliteOf(c.satellite));
    std::vector<screen::SkyPoint> model;
    const std::size_t steps = plot.track.size() - 1;
    for (std::size_t k = 0; k <= steps; ++k)
      model.push_back(m.At(k == steps ? pass.pass.los
                                      : pass.pass.aos + (pass.pass.los - pass.pass.aos) * static_cast<double>(k) /
                                                            static_cast<double>(steps)));
    // In pixels (the window and the pixel terminals).
    for (const auto& [width, height] : {std::pair{1280, 1000}, std::pair{640, 480}}) {
      const screen::terminal::IndexedPicture picture = screen::OverlayPixels(shown.pc, width, height);
      const screen::SkyCircle circle = screen::SkyPlotCircle(plot, width, height);
      ASSERT_GT(circle.radius, 100);
      int onTrack = 0;
      for (const screen::SkyPoint& p : model) {
        const screen::OverlayPoint u = screen::SkyPlotPosition(p);
        const int x = circle.cx + static_cast<int>(std::lround(u.x * static_cast<float>(circle.radius)));
        const int y = circle.cy + static_cast<int>(std::lround(u.y * static_cast<float>(circle.radius)));
        const int colour = picture.at(x, y);
        // The track's colour, or that of an AOS, TCA or LOS mark drawn over it.
        EXPECT_TRUE(colour == colors.Satellite(2) || colour == colors.chosen) << x << "," << y << ": " << colour;
        onTrack += colour == colors.Satellite(2) ? 1 : 0;
      }
      EXPECT_GT(onTrack, static_cast<int>(model.size()) * 3 / 4);
    }
    // In braille dots (the terminal), at 80x25 and at 160x50.
    for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{160, 50}}) {
      const screen::terminal::GraphicsLayout layout(columns, rows);
      std::vector<screen::terminal::PictureCell> cells =
          screen::terminal::GraphicsPicture(shown.pc, layout, true, screen::terminal::Marks::LeftOut);
      screen::terminal::DrawOverlayCells(shown.pc, layout, true, cells);
      const screen::SkyCircle circle = screen::terminal::SkyPlotDots(plot, layout);
      ASSERT_GT(circle.radius, 20);
      for (const screen::SkyPoint& p : model) {
        const screen::OverlayPoint u = screen::SkyPlotPosition(p);
        const int x = circle.cx + static_cast<int>(std::lround(u.x * static_cast<float>(circle.radius)));
        const int y = circle.cy + static_cast<int>(std::lround(u.y * static_cast<float>(circle.radius)));
        const screen::terminal::PictureCell& cell = cells[static_cast<std::size_t>((y / 4) * layout.columns() + x / 2)];
        constexpr unsigned kLeft[4] = {0x01, 0x02, 0x04, 0x40}, kRight[4] = {0x08, 0x10, 0x20, 0x80};
        const unsigned bit = (x % 2 == 0 ? kLeft : kRight)[y % 4];
        EXPECT_EQ(cell.fg, colors.Satellite(2)) << x << "," << y;
        EXPECT_TRUE(cell.ch >= 0x2800 && cell.ch <= 0x28FF && ((cell.ch - 0x2800) & bit) != 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
