// The sky view of one pass in the menu's pass screen: the pass on a polar plot (drawn by
// the front-ends from the overlay) beside a table of every minute of it: time,
// azimuth, elevation, range and the Doppler shift of the satellite's beacon.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orbit/satellite.h"
#include "passes/pass_list.h"
#include "screen/overlay.h"
#include "screen/pc.h"

namespace passes {

struct PassViewRow {
  UnixTime time = 0;     // AOS rounded down, LOS rounded up, the minutes between exact
  float azimuth = 0;     // degrees, from the orbit model
  float elevation = 0;   // degrees
  float range = 0;       // km
  std::optional<double> doppler;  // Hz at the beacon; none without a beacon frequency
};

struct PassView {
  std::string satellite;
  float beacon = 0;            // MHz, 0 when ELEMENTS.DAT has none
  ListedPass pass;
  std::vector<PassViewRow> rows;
  screen::SkyPlot plot;        // the track and its marks; the screen places it
};

// The view of `pass` of `sat` over `station`, for a list made from `from`: the model
// set up as the list sets it up, the track in steps of about 10 s, the range rate for
// the Doppler shift from the model's equations in double precision.
PassView MakePassView(const Station& station, const orbit::Satellite& sat, const ListedPass& pass, UnixTime from);

// Table rows on one screen of the view.
constexpr int kViewRowsPerPage = 19;

// Shows the view in the graphics mode (its table as text, the plot in the overlay)
// until Esc, 0 or Enter; PgDn or Space and PgUp turn the table's pages. `slot` picks
// the track's colour; `local`: the times in local time (TZ), as the list shows them.
void ShowPassView(screen::Pc& pc, const PassView& view, int slot, bool local = false);

}  // namespace passes
