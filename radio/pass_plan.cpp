#include "radio/pass_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace radio {

namespace {

// The difference b - a of two azimuths as the shorter way round, -180..180.
double Turn(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// A range's edge is met when a value lies this little beyond it (rounding).
constexpr double kEdgeSlack = 1e-9;

double ClampElevation(double el, const RotatorRange& r) { return std::clamp(el, r.minElevation, r.maxElevation); }
double ClampAzimuth(double az, const RotatorRange& r) { return std::clamp(az, r.minAzimuth, r.maxAzimuth); }

// The elevation sent for a satellite at `elevation` towards `azimuth`, before a flip.
double Lifted(const RotatorRules& rules, double azimuth, double elevation) {
  return std::max(elevation, FloorAt(rules, azimuth));
}

struct Choice {
  bool found = false;
  double shift = 0;  // whole turns added to the unwrapped track, degrees
  double margin = -std::numeric_limits<double>::infinity();
};

// The turns of 360 that put the azimuths [low, high] inside the range, the one farthest
// from both stops (the smaller shift on a tie).
Choice BestShift(double low, double high, const RotatorRange& r) {
  Choice best;
  const long first = static_cast<long>(std::ceil((r.minAzimuth - low - kEdgeSlack) / 360.0));
  const long last = static_cast<long>(std::floor((r.maxAzimuth - high + kEdgeSlack) / 360.0));
  for (long k = first; k <= last; ++k) {
    const double shift = 360.0 * static_cast<double>(k);
    const double margin = std::min(low + shift - r.minAzimuth, r.maxAzimuth - (high + shift));
    if (!best.found || margin > best.margin + kEdgeSlack ||
        (std::fabs(margin - best.margin) <= kEdgeSlack && std::fabs(shift) < std::fabs(best.shift))) {
      best.found = true;
      best.shift = shift;
      best.margin = margin;
    }
  }
  return best;
}

// How far apart two azimuths are, 0..180.
double Apart(double a, double b) { return std::fabs(Turn(a, b)); }

// A plan that turns round once, where the satellite stays within kHoldSpan of the stop
// on one side of the turn (the rise's or the set's), holds at the stop there instead.
void HoldAtTheStop(PassPlan& plan, const std::vector<TrackPoint>& track, const RotatorRange& r) {
  std::size_t turns = 0, at = 0;
  for (std::size_t i = 1; i < plan.commands.size(); ++i)
    if (std::fabs(plan.commands[i].azimuth - plan.commands[i - 1].azimuth) > 180.0) {
      ++turns;
      at = i;
    }
  if (turns != 1) return;
  const auto near = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (Apart(track[i].azimuth, plan.turnAzimuth) > kHoldSpan) return false;
    return true;
  };
  // The stop on the side of `azimuth`: the range's low edge or a turn above it.
  const auto stop = [&](double azimuth) {
    const double high = ClampAzimuth(r.minAzimuth + 360.0, r);
    return std::fabs(azimuth - r.minAzimuth) <= std::fabs(azimuth - high) ? r.minAzimuth : high;
  };
  std::size_t from = 0, to = 0;
  if (near(0, at)) {
    plan.holdAzimuth = stop(plan.commands[at].azimuth);
    to = at;
  } else if (near(at, track.size())) {
    plan.holdAzimuth = stop(plan.commands[at - 1].azimuth);
    from = at;
    to = track.size();
  } else {
    return;
  }
  for (std::size_t i = from; i < to; ++i) plan.commands[i].azimuth = plan.holdAzimuth;
  plan.kind = PlanKind::HoldAtStop;
  plan.turnTime.reset();
}

// The planned command azimuth at `t`, between the two commands around it.
double PlannedAzimuth(const std::vector<TrackPoint>& commands, double t) {
  const auto after = std::lower_bound(commands.begin(), commands.end(), t,
                                      [](const TrackPoint& p, double when) { return p.t < when; });
  if (after == commands.begin()) return commands.front().azimuth;
  if (after == commands.end()) return commands.back().azimuth;
  const TrackPoint& b = *after;
  const TrackPoint& a = *(after - 1);
  const double span = b.t - a.t;
  const double f = span > 0 ? (t - a.t) / span : 0.0;
  return a.azimuth + (b.azimuth - a.azimuth) * f;
}

}  // namespace

double FloorAt(const RotatorRules& rules, double azimuth) {
  double floor = rules.floor;
  if (rules.horizon) {
    const double horizon = rules.horizon(azimuth);
    if (std::isfinite(horizon)) floor = std::max(floor, horizon);
  }
  return floor;
}

Pointing InsideRange(const Pointing& p, const RotatorRange& range) {
  return {ClampAzimuth(p.azimuth, range), ClampElevation(p.elevation, range)};
}

PassPlan PlanPass(const std::vector<TrackPoint>& track, const RotatorRules& rules) {
  const RotatorRange& r = rules.range;
  PassPlan plan;
  if (track.empty()) return plan;
  plan.aos = track.front().t;
  plan.los = track.back().t;
  plan.start = plan.aos - rules.lead;

  // The azimuths without the jumps at north, from the first one in 0..360.
  std::vector<double> unwrapped(track.size());
  unwrapped[0] = std::fmod(track[0].azimuth, 360.0);
  if (unwrapped[0] < 0) unwrapped[0] += 360.0;
  for (std::size_t i = 1; i < track.size(); ++i)
    unwrapped[i] = unwrapped[i - 1] + Turn(track[i - 1].azimuth, track[i].azimuth);
  const auto [lowIt, highIt] = std::minmax_element(unwrapped.begin(), unwrapped.end());
  const double low = *lowIt, high = *highIt;

  // As it is, else over the top: the elevations of a flip must all be reachable.
  bool flip = false;
  Choice choice = BestShift(low, high, r);
  if (!choice.found) {
    const bool reachable = std::all_of(track.begin(), track.end(), [&](const TrackPoint& p) {
      const double el = 180.0 - Lifted(rules, p.azimuth, p.elevation);
      return el <= r.maxElevation + kEdgeSlack && el >= r.minElevation - kEdgeSlack;
    });
    if (reachable) {
      choice = BestShift(low + 180.0, high + 180.0, r);
      flip = choice.found;
    }
  }

  plan.commands.reserve(track.size());
  if (choice.found) {
    plan.kind = flip ? PlanKind::Flip : PlanKind::Follow;
    const double turn = choice.shift + (flip ? 180.0 : 0.0);
    for (std::size_t i = 0; i < track.size(); ++i) {
      const double el = Lifted(rules, track[i].azimuth, track[i].elevation);
      plan.commands.push_back(
          {track[i].t, ClampAzimuth(unwrapped[i] + turn, r), ClampElevation(flip ? 180.0 - el : el, r)});
    }
  } else {
    plan.kind = PlanKind::TurnRound;
    for (std::size_t i = 0; i < track.size(); ++i) {
      const Pointing p = AimAt(track[i].azimuth, Lifted(rules, track[i].azimuth, track[i].elevation), r);
      plan.commands.push_back({track[i].t, p.azimuth, p.elevation});
      if (i > 0 && !plan.turnTime && std::fabs(p.azimuth - plan.commands[i - 1].azimuth) > 180.0) {
        plan.turnTime = track[i].t;
        plan.turnAzimuth = std::fmod(r.minAzimuth, 360.0);
        if (plan.turnAzimuth < 0) plan.turnAzimuth += 360.0;
      }
    }
    HoldAtTheStop(plan, track, r);
  }

  // The rise as the first command, at the lowest elevation the rotator accepts there.
  const double lowest = FloorAt(rules, track.front().azimuth);
  plan.rise = {plan.commands.front().azimuth, ClampElevation(flip ? 180.0 - lowest : lowest, r)};
  return plan;
}

std::optional<Pointing> CommandAt(const PassPlan& plan, const RotatorRules& rules, double t, double azimuth,
                                  double elevation) {
  const RotatorRange& r = rules.range;
  if (!std::isfinite(azimuth)) azimuth = 0;
  if (!std::isfinite(elevation)) elevation = 0;
  if (plan.commands.empty() || t < plan.start || t > plan.los) {
    if (!rules.park) return std::nullopt;
    return InsideRange(*rules.park, r);
  }
  if (t < plan.aos) return plan.rise;
  const double el = Lifted(rules, azimuth, elevation);
  if (plan.kind == PlanKind::TurnRound) return AimAt(azimuth, el, r);
  if (plan.kind == PlanKind::HoldAtStop) {
    // Near the stop, on its other side: the antenna stays at the stop.
    Pointing p = AimAt(azimuth, el, r);
    if (Apart(azimuth, plan.turnAzimuth) <= kHoldSpan && std::fabs(p.azimuth - plan.holdAzimuth) > 180.0)
      p.azimuth = plan.holdAzimuth;
    return p;
  }
  const bool flip = plan.kind == PlanKind::Flip;
  // The satellite's azimuth on the planned turn of the rotator: the one nearest the plan.
  const double direction = flip ? azimuth + 180.0 : azimuth;
  const double planned = PlannedAzimuth(plan.commands, t);
  const double az = direction + 360.0 * std::round((planned - direction) / 360.0);
  return Pointing{ClampAzimuth(az, r), ClampElevation(flip ? 180.0 - el : el, r)};
}

}  // namespace radio
