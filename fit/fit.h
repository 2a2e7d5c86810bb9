// The fit of a record's elements to SGP4: the suite's orbit model, evaluated as the
// programs evaluate it (single-precision steps, values as ELEMENTS.DAT stores them),
// is made to follow the positions SGP4 gives for the published mean elements.
//
// The record's inclination, node, eccentricity, argument of perigee, mean anomaly,
// mean motion and decay are adjusted (epoch, name, orbit number and beacon kept) by
// Levenberg-Marquardt on Earth-fixed positions, in equinoctial form so that
// near-circular and equatorial orbits are as well posed as any.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "sgp4/sgp4.h"

namespace fit {

using Position = std::array<double, 3>;  // km, Earth-fixed

// Earth-fixed positions at minutes after the epoch.
struct Track {
  std::vector<double> minutes;
  std::vector<Position> positions;
  double Days() const { return minutes.empty() ? 0.0 : minutes.back() / 1440.0; }
};

// SGP4's Earth-fixed positions (sidereal angle with UT1 = UTC) every `stepMinutes`
// over [epoch, epoch + days]; it ends early where SGP4 stops (a decayed orbit).
Track ReferenceTrack(const sgp4::Elements& elements, double days, double stepMinutes = 10.0);

// The model's Earth-fixed positions (EarthX, EarthY, EarthZ) for a record at the
// track's times: the record is stored and read back through the ELEMENTS.DAT codec
// first, so its rounding counts.
std::vector<Position> ModelPositions(const files::ElementRecord& record, const std::vector<double>& minutes);

// Root mean square of the distances, km.
double RmsDistance(const std::vector<Position>& a, const std::vector<Position>& b);

struct Outcome {
  files::ElementRecord record;  // the fitted record, as it reads back from the file
  double straightRms = 0;       // km, the record as given
  double fittedRms = 0;         // km, the fitted record
  int iterations = 0;
  bool Better() const { return fittedRms < straightRms; }
};

// Fits `straight` to `reference` (at least 3 samples). The fitted record keeps the
// straight one's epoch, name, orbit number and beacon; its mean anomaly stays on the
// same turn as the straight one, so the orbit count at the epoch does not jump.
Outcome FitRecord(const files::ElementRecord& straight, const Track& reference);

}  // namespace fit
