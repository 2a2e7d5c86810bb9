// A pass on the sky: where the orbit model puts the satellite at instants of a pass,
// and the pass as a polar plot for the front-ends' overlay (screen/overlay.h), shared
// by the menu's pass screen and the tracker.
#pragma once

#include <string>
#include <vector>

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "screen/overlay.h"

namespace sky_plot {

// The satellite seen from the model's station at DayNumber `t` (on its epoch-year count).
struct SkySample {
  double t = 0;
  float azimuth = 0;    // degrees from north through east
  float elevation = 0;  // degrees
  float range = 0;      // km
};

// One evaluation of the model as the tables make it: UpdateSecular, then
// ComputeLookAngles. The model's year angle must be set for the satellite's epoch year.
SkySample SampleAt(orbit::OrbitModel& model, const orbit::Satellite& sat, double t);

// The track from `from` to `to` in `steps` equal steps: steps + 1 samples, both ends
// included.
std::vector<SkySample> TrackOf(orbit::OrbitModel& model, const orbit::Satellite& sat, double from, double to,
                               int steps);

// How many steps a track of a pass from `aos` to `los` gets: about one every 10 s, at
// least 12 and at most 360.
int TrackSteps(double aos, double los);

// The instants of a table of the pass: AOS, every whole minute of the day count after
// it, and LOS.
std::vector<double> MinuteInstants(double aos, double los);

// A pass for the overlay's sky plot: the track, and the marks "AOS", "TCA" and "LOS" at
// the samples `aos`, `tca` and `los` (a mark whose instant is not known, such as the rise
// of a pass already in progress, is left out by passing a sample with t < 0).
screen::SkyPlot PlotOf(const std::vector<SkySample>& track, const SkySample& aos, const SkySample& tca,
                       const SkySample& los);

}  // namespace sky_plot
