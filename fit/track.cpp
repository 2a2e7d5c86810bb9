// The two tracks the fit compares: SGP4's and the suite's model's.
#include <cmath>

#include "files/satellite_table.h"
#include "fit/fit.h"
#include "orbit/orbit_model.h"

namespace fit {

// Samples the window from fromDay to toDay, both ends included when the step divides it evenly:
// one day at 60 minutes gives samples = 24 and so 25 points. The first propagator error ends the
// track, so it can be shorter than the window or empty, but minutes and positions keep equal
// lengths.
Track ReferenceTrack(const sgp4::Elements& elements, const Window& window, double stepMinutes) {
  Track track;
  sgp4::Propagator propagator(elements);
  const double first = window.fromDay * 1440.0;
  // Without the 1e-9, a quotient that rounding leaves just under a whole number would lose the
  // last sample.
  const auto samples = static_cast<int>(std::floor((window.toDay - window.fromDay) * 1440.0 / stepMinutes + 1e-9));
  for (int i = 0; i <= samples; ++i) {
    const double minutes = first + i * stepMinutes;
    const sgp4::State state = propagator.At(minutes);
    if (state.error != sgp4::Error::kNone) break;
    track.minutes.push_back(minutes);
    track.positions.push_back(sgp4::TemeToEarthFixed(state.position, elements.epochJd + minutes / 1440.0));
  }
  return track;
}

Track ReferenceTrack(const sgp4::Elements& elements, double days, double stepMinutes) {
  return ReferenceTrack(elements, Window{0.0, days}, stepMinutes);
}

std::vector<Position> ModelPositions(const files::ElementRecord& record, const std::vector<double>& minutes) {
  std::vector<Position> out;
  out.reserve(minutes.size());
  // Encoding and decoding the record first makes the model run on the values its stored form can
  // hold, not on the finer ones passed in.
  auto raw = files::EncodeElementRecord(record);
  if (!raw) {
    // NaN positions keep one entry per minute, so callers can still index both tracks together.
    out.assign(minutes.size(), Position{NAN, NAN, NAN});
    return out;
  }
  orbit::Satellite sat = files::ToSatellite({1, record.SatName, files::DecodeElementRecord(*raw)});
  if (!orbit::CanEvaluate(sat)) {
    out.assign(minutes.size(), Position{NAN, NAN, NAN});
    return out;
  }
  orbit::OrbitModel model;
  model.LookupYearAngle(sat.EpochYear);
  for (double m : minutes) {
    // A DayNumber on the epoch year's count, as the programs form it after aligning.
    const double t = sat.EpochDay + m / 1440.0;
    const orbit::SecularState secular = model.UpdateSecular(sat, t);
    const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t);
    out.push_back({look.EarthX, look.EarthY, look.EarthZ});
  }
  return out;
}

double HoldingDays(const files::ElementRecord& record, const Track& reference, double limitKm) {
  const std::vector<Position> model = ModelPositions(record, reference.minutes);
  double held = 0;
  for (std::size_t i = 0; i < model.size(); ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < 3; ++k) sum += (model[i][k] - reference.positions[i][k]) * (model[i][k] - reference.positions[i][k]);
    // Written as a negated <= so that a NaN distance also ends the run. Later samples back within
    // the limit do not count.
    if (!(std::sqrt(sum) <= limitKm)) break;
    held = (reference.minutes[i] - reference.minutes.front()) / 1440.0;
  }
  return held;
}

double RmsDistance(const std::vector<Position>& a, const std::vector<Position>& b) {
  if (a.empty() || a.size() != b.size()) return NAN;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) sum += (a[i][k] - b[i][k]) * (a[i][k] - b[i][k]);
  // Divides by points, not coordinates: distances of 3 and 4 give sqrt(25 / 2), about 3.54.
  return std::sqrt(sum / static_cast<double>(a.size()));
}

}  // namespace fit
