// The passes of one satellite over a station: when it rises (AOS), when it stands
// highest (TCA) and when it sets (LOS), by the orbit model's own evaluation
// (UpdateSecular, then ComputeLookAngles), so a pass list agrees with a prediction
// table of the same satellite: every instant at which the model puts the satellite at
// an elevation of 0 or more lies inside a listed pass (between its firstUp and lastUp).
//
// Times are DayNumbers on the satellite's epoch-year count (orbit/orbit_model.h).
#pragma once

#include <vector>

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "pass_search/propagator.h"

namespace pass_search {

// One pass. AOS and LOS are where the satellite's course meets the horizon, each known
// to 0.1 s or better; TCA is the instant of the highest elevation found to 0.1 s.
//
// The model's single-precision orbit count and sidereal angle make its elevation a
// staircase that, where it nears the horizon slowly (a high orbit far out), crosses 0
// several times over some seconds. `firstUp` and `lastUp` are the outermost instants
// the model puts the satellite up, so every such instant lies between them; AOS and LOS
// are the crossings of the course the steps follow, a curve through the model's
// elevations for some steps either side (the rounding of both clocks averages out along
// it). A propagator that does not round (SGP4) has AOS at firstUp and LOS at lastUp.
struct Pass {
  double aos = 0;          // DayNumber of the rise (the span's start when in progress)
  double tca = 0;          // DayNumber of the highest elevation
  double los = 0;          // DayNumber of the set (may lie after the span's end)
  double firstUp = 0;      // DayNumber of the first instant up (the span's start when in progress)
  double lastUp = 0;       // DayNumber of the last instant up
  float aosAzimuth = 0;    // degrees from north through east
  float tcaAzimuth = 0;
  float losAzimuth = 0;
  float maxElevation = 0;  // degrees
  float aosOrbit = 0;      // the model's OrbitNumber at AOS
  bool inProgress = false; // above the horizon at the span's start
};

enum class Visibility {
  Passes,      // rises and sets within the span (the list may still be empty)
  AlwaysUp,    // above the horizon over the whole span
  NeverRises,  // below the horizon over the whole span
};

struct SearchResult {
  Visibility visibility = Visibility::NeverRises;
  std::vector<Pass> passes;    // by AOS, for Visibility::Passes
  float startAzimuth = 0;      // at the span's start
  float startElevation = 0;
  long evaluations = 0;        // evaluations of the orbit the search took
  // The same by what they were for: stepping through time below the horizon and above
  // it, narrowing the edges to AOS and LOS, looking just beyond an edge, finding the
  // highest point, and following the smooth course through the staircase at the edges.
  struct Evaluations {
    long stepping = 0, steppingUp = 0, edges = 0, beyond = 0, top = 0, course = 0;
  } evaluationsFor;
};

// The instants at which the model is evaluated are resolved to this (0.1 s, in days).
constexpr double kResolution = 0.1 / 86400.0;
// A pass whose highest elevation is at least this many degrees is never missed.
constexpr float kSmallestPass = 0.1f;
// How far past the span's end the search follows a pass that has not set yet (days).
constexpr double kLosOverrun = 2.0;

// Passes of `sat` between the DayNumbers `start` and `end` (on its epoch-year count),
// over the station already set in `model`. The satellite must pass orbit::CanEvaluate.
// The model's year angle is set for the satellite's epoch year here.
SearchResult FindPasses(orbit::OrbitModel& model, const orbit::Satellite& sat, double start, double end);

// Passes between `start` and `end` on the propagator's own count of days.
SearchResult FindPasses(Propagator& propagator, double start, double end);

// One evaluation, for callers that compare with the search.
struct LookAngles {
  float elevation = 0;
  float azimuth = 0;
  float orbitNumber = 0;
};
LookAngles Evaluate(orbit::OrbitModel& model, orbit::Satellite& sat, double t);

}  // namespace pass_search
