// How the antenna follows one pass: chosen once, before the pass, from the whole pass's
// track, so that the rotator never has to swing round through a stop while the
// satellite is up. A rotator that turns beyond 360 degrees follows the unwrapped
// azimuths that stay inside its range; one whose elevation goes to 180 turns over the
// top (azimuth + 180, elevation 180 - elevation) when that keeps it off the stop; with
// neither, it follows as a plain 0..360 rotator does and the plan says where it will
// turn round, unless the turn would come just after the rise or just before the set:
// then the antenna waits at the stop, on the far side, for the satellite to come round. Before the rise the antenna waits at the planned rise azimuth, after
// the set it parks (or stays).
//
// Instants are DayNumbers (days on the satellite's epoch-year count), angles degrees.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "radio/commands.h"
#include "radio/rotator_range.h"

namespace radio {

// Where the model puts the satellite at instant `t`: azimuth 0..360, elevation.
struct TrackPoint {
  double t = 0;
  double azimuth = 0;
  double elevation = 0;
};

struct RotatorRules {
  RotatorRange range;
  // The lowest elevation the antenna is sent to, degrees.
  double floor = 0;
  // The station's own horizon: its elevation towards an azimuth 0..360; none: flat.
  std::function<double(double azimuth)> horizon;
  // How long before the rise the antenna turns to the rise and waits there, days.
  double lead = 2.0 / 1440.0;
  // Where it turns after the set; none: it stays where the pass left it.
  std::optional<Pointing> park;
};

// The lowest elevation sent towards `azimuth`: the floor, or the horizon where that is
// higher.
double FloorAt(const RotatorRules& rules, double azimuth);

enum class PlanKind {
  Follow,     // the whole pass inside the stops as it is (unwrapped where the range allows)
  Flip,       // over the top for the whole pass: azimuth + 180, elevation 180 - elevation
  TurnRound,  // neither keeps it off a stop: followed as a 0..360 rotator, turning round
  // As TurnRound, but the pass crosses the stop only just after its rise or just before
  // its set, within kHoldSpan of it: the antenna holds at the stop on the far side for
  // that part instead of swinging round while the satellite is up.
  HoldAtStop,
};

// How close to the stop (degrees of azimuth) the satellite stays while the antenna holds
// there: well inside a satellite antenna's beam.
constexpr double kHoldSpan = 10.0;

struct PassPlan {
  PlanKind kind = PlanKind::Follow;
  double start = 0;  // the antenna waits at the rise from here (AOS - lead) ...
  double aos = 0;    // ... until here (the track's first instant: now, for a pass under way)
  double los = 0;    // and is parked after here
  Pointing rise;     // where it waits: the first command of the pass at the lowest elevation accepted
  // The commands along the pass at the track's instants: azimuths unwrapped (they may
  // lie outside 0..360), elevations above 90 for a flip.
  std::vector<TrackPoint> commands;
  // TurnRound: the first instant the rotator swings round, and the stop it swings at
  // (an azimuth 0..360).
  std::optional<double> turnTime;
  double turnAzimuth = 0;
  // HoldAtStop: the stop the antenna holds at (an azimuth of the range) while the
  // satellite is on the other side of it.
  double holdAzimuth = 0;
};

// The plan for a pass whose track (at least one point, by time) is `track`: its first
// point is the rise (or the instant planned, for a pass under way), its last the set.
PassPlan PlanPass(const std::vector<TrackPoint>& track, const RotatorRules& rules);

// What the rotator is told at instant `t`, the satellite being at `azimuth`, `elevation`
// then: before the plan's start and after its set the park position (none: nothing);
// from the start to the rise the rise; during the pass the satellite's direction the
// way the plan follows it, never below the floor, inside the range.
std::optional<Pointing> CommandAt(const PassPlan& plan, const RotatorRules& rules, double t, double azimuth,
                                  double elevation);

// The pointing moved inside `range` (the park position of a setting).
Pointing InsideRange(const Pointing& p, const RotatorRange& range);

}  // namespace radio
