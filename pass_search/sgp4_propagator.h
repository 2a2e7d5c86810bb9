// SGP4/SDP4 (sgp4/) as the pass search's propagator, for published element sets: the
// position in double precision turned into Earth-fixed axes by the sidereal angle and
// seen from a station on the WGS 84 ellipsoid. Times are days from a given instant.
#pragma once

#include <vector>

#include "pass_search/propagator.h"
#include "sgp4/sgp4.h"

namespace pass_search {

// A published set as SGP4 takes it, with what its orbit number needs.
struct Sgp4Satellite {
  sgp4::Elements elements;
  long revolution = 0;              // the published revolution number at the epoch
  double revsPerDay = 0;            // the published mean motion
  double halfMeanMotionDot = 0;     // the published first derivative of the mean motion / 2, rev/day^2
};

struct GeodeticStation {
  double latitude = 0;       // degrees, north positive
  double eastLongitude = 0;  // degrees, east positive
  double height = 0;         // metres above the ellipsoid
};

// The satellite at one instant, for the pass list beyond the search.
struct Sgp4Look {
  bool ok = false;        // false when SGP4 gives no position
  float elevation = 0;    // degrees
  float azimuth = 0;      // degrees from north through east
  float orbitNumber = 0;  // the revolution number, stepping at the ascending node
  sgp4::Vector inertial{};  // km, TEME
  sgp4::Vector velocity{};  // km/s, TEME
  double range = 0;         // km from the station
};

class Sgp4Propagator : public Propagator {
 public:
  // `julianDateAtZero`: the instant (UTC) of day 0 of the count.
  Sgp4Propagator(const Sgp4Satellite& sat, const GeodeticStation& station, double julianDateAtZero);

  Sample At(double t) override;
  // The search's samples leave the revolution number out (0): counting SGP4's nodes costs
  // a tenth of a sample, and the search reads it at the rises alone (OrbitOf).
  Sample StepAt(double t) override;
  float OrbitOf(const Sample& s) override { return OrbitNumber(s.t); }
  Reach ReachNow(const PlaneBounds& bounds) const override;
  OrbitFacts Facts(double start, double last) override;

  Sgp4Look Look(double t);
  // The first error a propagation met, or kNone.
  sgp4::Error error() const { return error_; }
  // How many times SGP4 was run.
  long propagations() const { return propagations_; }
  // The revolution number at `t` (Sample::orbit of a sample at `t` that has a position):
  // the published number at the epoch, one more at each ascending node SGP4's position
  // crosses after it. A set published at the node counts the revolution just begun.
  float OrbitNumber(double t);

 private:
  // The state at `t` into the members below; false when SGP4 gives none.
  bool Propagate(double t);
  // SGP4's position and velocity at `t` (TEME), the last state untouched; an error is
  // kept for error() when the instant was `asked` for (not one of the count's own).
  bool StateAt(double t, double* position, double* velocity, bool asked);
  // Revolutions since the node that begins the published revolution, at `t`, where the
  // satellite stands at `position` with `velocity`.
  double Turns(double t, const double* position, const double* velocity);

  Sgp4Satellite sat_;
  sgp4::Propagator sgp4_;
  double minutesAtZero_ = 0;  // minutes from the epoch to day 0
  double julianDateAtZero_ = 0;
  // The station: Earth-fixed place (km), its vertical and horizontal axes, the height
  // of its horizon plane along the vertical.
  double station_[3] = {0, 0, 0};
  double up_[3] = {0, 0, 1}, north_[3] = {1, 0, 0}, east_[3] = {0, 1, 0};
  double horizonHeight_ = 0;
  // The last state.
  double teme_[3] = {0, 0, 0}, velocity_[3] = {0, 0, 0}, earthFixed_[3] = {0, 0, 0};
  double sidereal_ = 0;  // radians
  sgp4::Error error_ = sgp4::Error::kNone;
  long propagations_ = 0;
  // The count at whole days from the epoch (index 0 the epoch, then alternately after
  // and before it: 1, -1, 2, -2, ...), made as they are needed: the argument of
  // latitude and the equation of centre there and the revolutions since the published
  // one began.
  struct DayMark {
    double argOfLatitude = 0, centre = 0;  // degrees: the argument of latitude, the equation of centre
    double turns = 0;
    bool made = false;
  };
  std::vector<DayMark> marks_;
};

}  // namespace pass_search
