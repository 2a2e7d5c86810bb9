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
#include <cmath>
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
  // Days after the epoch of the first and the last position.
  double FirstDay() const { return minutes.empty() ? 0.0 : minutes.front() / 1440.0; }
  double LastDay() const { return minutes.empty() ? 0.0 : minutes.back() / 1440.0; }
  double Days() const { return LastDay() - FirstDay(); }
};

// A span of time in days after the epoch (negative before it).
struct Window {
  double fromDay = 0;
  double toDay = 7;
};

// SGP4's Earth-fixed positions (sidereal angle with UT1 = UTC) every `stepMinutes`
// over the window, from its start; it ends early where SGP4 stops (a decayed orbit).
Track ReferenceTrack(const sgp4::Elements& elements, const Window& window, double stepMinutes = 10.0);
// The same over [epoch, epoch + days].
Track ReferenceTrack(const sgp4::Elements& elements, double days, double stepMinutes = 10.0);

// The model's Earth-fixed positions (EarthX, EarthY, EarthZ) for a record at the
// track's times: the record is stored and read back through the ELEMENTS.DAT codec
// first, so its rounding counts.
std::vector<Position> ModelPositions(const files::ElementRecord& record, const std::vector<double>& minutes);

// Root mean square of the distances, km.
double RmsDistance(const std::vector<Position>& a, const std::vector<Position>& b);

// How long `record` stays within `limitKm` of `reference`: the days from the track's
// first position to the last one before the first that is farther off (its whole span
// when none is). 0 when the first one is.
double HoldingDays(const files::ElementRecord& record, const Track& reference, double limitKm);

// The instants that decide the passes over one station: around each rise and set that
// SGP4 gives, SGP4's position there with the factor that turns a difference of the
// model's position into seconds of the rise or set (the part along the direction in
// which the elevation grows, over the distance and the elevation's rate).
struct EdgeSample {
  double minutes = 0;             // after the epoch
  Position position{};            // SGP4's, km, Earth-fixed
  Position rising{};              // unit vector: the elevation's direction at the station
  double secondsPerKm = 0;
  bool atEdge = false;            // the rise or set itself (the others lie around it)
};
struct PassEdges {
  std::vector<EdgeSample> samples;
  // Seconds per km for every position (the track's and these): the positions still
  // count, so that the orbit stays close everywhere.
  double everywhere = 1;
};

// When the fit stops trying.
struct Effort {
  int iterations = 30;           // at most
  // After this many iterations a fit still more than `hopelessKm` rms from the track
  // gives up: it cannot come close (a set that decays faster than the model can follow).
  int judgeAfter = 5;
  double hopelessKm = INFINITY;
};

struct Outcome {
  files::ElementRecord record;  // the fitted record, as it reads back from the file
  double straightRms = 0;       // km over the track, the record as given
  double fittedRms = 0;         // km over the track, the fitted record
  // With pass edges: the rms of the rises and sets in seconds (EdgeSample::atEdge).
  double straightSeconds = 0, fittedSeconds = 0;
  int iterations = 0;
  bool gaveUp = false;          // stopped by Effort::hopelessKm
  bool better = false;          // the fitted record comes closer (by what was fitted)
  bool Better() const { return better; }
};

// Fits `straight` to `reference` (at least 3 samples), and to `edges` when given: then
// the sum of the squared seconds of the edges and of the positions weighted by
// PassEdges::everywhere is made least. The fitted record keeps the straight one's
// epoch, name, orbit number and beacon; its mean anomaly stays on the same turn as the
// straight one, so the orbit count at the epoch does not jump.
Outcome FitRecord(const files::ElementRecord& straight, const Track& reference, const Effort& effort = {},
                  const PassEdges* edges = nullptr);

}  // namespace fit
