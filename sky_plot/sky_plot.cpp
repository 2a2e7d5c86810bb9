/*
 * Evaluates the orbit model at chosen instants of a pass and packs the results for display.
 * TrackSteps picks a step count for TrackOf, which calls SampleAt for each instant, and PlotOf
 * turns the samples into overlay points. MinuteInstants supplies the times for a table.
 */
#include "sky_plot/sky_plot.h"

#include <algorithm>
#include <cmath>

namespace sky_plot {

SkySample SampleAt(orbit::OrbitModel& model, const orbit::Satellite& sat, double t) {
  orbit::Satellite evaluated = sat;  // the update writes the model's columns
  const orbit::SecularState secular = model.UpdateSecular(evaluated, t);
  const orbit::Evaluation look = model.ComputeLookAngles(evaluated, secular, t);
  return {t, look.Azimuth, look.Elevation, look.Range};
}

std::vector<SkySample> TrackOf(orbit::OrbitModel& model, const orbit::Satellite& sat, double from, double to,
                               int steps) {
  std::vector<SkySample> track;
  if (steps < 1) steps = 1;
  // The last sample takes `to` itself, so rounding in the division cannot shift the end of the
  // track.
  for (int k = 0; k <= steps; ++k) track.push_back(SampleAt(model, sat, k == steps ? to : from + (to - from) * k / steps));
  return track;
}

int TrackSteps(double aos, double los) {
  const double seconds = (los - aos) * 86400.0;
  // A 600 s pass gets 60 steps; one of 95 s would get 10 and is raised to 12.
  return std::clamp(static_cast<int>(std::ceil(seconds / 10.0)), 12, 360);
}

std::vector<double> MinuteInstants(double aos, double los) {
  // AOS goes in first; the loop starts at floor + 1, so a minute falling exactly on AOS is not
  // listed twice.
  std::vector<double> instants{aos};
  // Whole minutes of the day count, strictly inside the pass.
  for (double minute = std::floor(aos * 1440.0) + 1; minute / 1440.0 < los; ++minute) instants.push_back(minute / 1440.0);
  if (los > aos) instants.push_back(los);
  return instants;
}

screen::SkyPlot PlotOf(const std::vector<SkySample>& track, const SkySample& aos, const SkySample& tca,
                       const SkySample& los) {
  screen::SkyPlot plot;
  for (const SkySample& s : track) plot.track.push_back({s.azimuth, s.elevation});
  const std::pair<const SkySample*, const char*> marks[] = {{&aos, "AOS"}, {&tca, "TCA"}, {&los, "LOS"}};
  for (const auto& [sample, text] : marks)
    if (sample->t >= 0) plot.marks.push_back({{sample->azimuth, sample->elevation}, text});
  return plot;
}

}  // namespace sky_plot
