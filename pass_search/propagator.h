// What the pass search asks of an orbit: the satellite's elevation over the station at
// an instant, where it stands for the steps, and how fast its geometry can change. The
// orbit model (model_propagator.h) and SGP4 (sgp4_propagator.h) answer it.
//
// Times are days on the propagator's own count (for the orbit model, its DayNumbers).
#pragma once

#include "orbit/orbit_model.h"

namespace pass_search {

// The satellite seen from the station at one instant.
struct Sample {
  double t = 0;
  float el = 0;     // degrees; not a number when the orbit gives no position
  float north = 0, east = 0;  // the horizontal direction to it (any common scale)
  float orbit = 0;  // the orbit number
  bool up() const { return el >= 0.0f; }  // an elevation that is not a number is never up
  float azimuth() const { return orbit::AzimuthOf(north, east); }
};

// The orbit-plane bounds the step rule asks for (radians, radians per day): the widest
// horizon angle of the orbit, how fast the station's angle from the orbit plane can
// change, and how fast the way along the orbit to the station can shrink.
struct PlaneBounds {
  double window = 0;
  double planeRate = 1;
  double alongRate = 1;
  bool meanAnomaly = true;  // whether the rule asks for the mean anomaly (eccentric orbits)
};

// What the step rule needs besides the sample taken last.
struct Reach {
  double margin = 0;       // radians: the angle still to go to the horizon; above 0 below it
  double plane = 0;        // days: the orbit-plane bound on the time to the next rise (0: none)
  double meanAnomaly = 0;  // radians, 0 to 2pi: where the satellite is on its orbit
};

// The orbit over a stretch of time, for the step rule.
struct OrbitFacts {
  double eccentricity = 0;     // the largest over the stretch
  double eccentricityLow = 0;  // the smallest
  double meanMotion = 0;       // revolutions per day, the largest
  double smallAxis = 0;        // km: the smallest semi-major axis
  double largeAxis = 0;        // km: the largest
  double precession = 0;       // degrees per day: the most the node turns
  double horizonHeight = 0;    // km: the station's distance from the Earth's centre along its vertical
  // How far the propagator's rounding moves the satellite off its smooth course
  // (radians), the step of the looks beyond an edge (days), and the longest span over
  // which the rounding holds the satellite still on its orbit (days; 0: none).
  double jitter = 0;
  double look = 0;
  double countStep = 0;
  bool rounds = true;  // false: the course is smooth down to the search's resolution
};

class Propagator {
 public:
  virtual ~Propagator() = default;
  // The satellite at `t`.
  virtual Sample At(double t) = 0;
  // The same for the search's own samples, whose orbit number it reads only through
  // OrbitOf: a propagator whose count costs more than the position may leave it out.
  virtual Sample StepAt(double t) { return At(t); }
  // The orbit number of a sample StepAt took (that of At at the same instant).
  virtual float OrbitOf(const Sample& s) { return s.orbit; }
  // The margin and the orbit-plane bound at the instant of the last At.
  virtual Reach ReachNow(const PlaneBounds& bounds) const = 0;
  // The orbit from `start` to `last`. May evaluate the orbit; At comes after it.
  virtual OrbitFacts Facts(double start, double last) = 0;
  // The width of the staircase's steps at `t` (days): the longest span over which a
  // clock of the propagator holds one value there; 0 for a course without steps.
  virtual double StairAt(double /*t*/) { return 0; }
};

}  // namespace pass_search
