// The pass search: steps through time with steps the orbit allows, so that no pass of
// kSmallestPass degrees or more is stepped over, then finds the edges by bisection
// and the highest point by Brent's search and a golden-section search inside the best
// bracket. It follows the elevation alone (ComputeElevation); the azimuth is formed
// only for the instants a pass reports.
//
// Two lower bounds on the time until the satellite can next rise give the steps.
// The margin: the angle, seen from the Earth's centre, between the satellite and the
// station's zenith, less the angle at which the satellite would stand on the
// station's horizon at its present distance. The satellite is up when the margin is 0
// or less, at the horizon a degree of margin is a degree of elevation, and the margin
// cannot change faster than the satellite moves round the Earth's centre (fastest at
// perigee; along a stretch of an eccentric orbit, at the stretch's end nearer perigee)
// plus the Earth's rotation, plus the change of the horizon angle with the distance.
// The orbit plane: the satellite can only be up near the point of its orbit closest to
// the station's zenith, within the largest horizon angle of the orbit, and it moves
// only forward along the orbit; so the way still to go to that point, and the station's
// angle from the orbit plane, bound the time as well (this is what steps over most of
// an orbit at once). Near the horizon a longer step is tried where the margin's course
// allows, and taken when the margins at both its ends leave no room for a pass between.
//
// The model's single-precision orbit count and sidereal angle move the satellite off
// its smooth course in small jumps (`jitter`), so the elevation near the horizon is a
// staircase that can cross 0 more than once; after each edge the search looks a little
// further out for instants up again and takes the outermost, and a rise that meets the
// pass before continues that pass. Once the passes are found, AOS and LOS are moved to
// where the course through the staircase crosses 0 (CourseCrossing): the outermost
// instants lead a slow rise or set by up to the rounding of both clocks.
#include "pass_search/pass_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pass_search/edges.h"
#include "pass_search/highest_point.h"
#include "pass_search/model_propagator.h"
#include "pass_search/probe.h"
#include "pass_search/step_rule.h"

namespace pass_search {

using namespace detail;

namespace {

// Gathers the samples of one pass and closes it.
class PassBuilder {
 public:
  PassBuilder(const Sample& aos, bool inProgress) : aos_(aos), inProgress_(inProgress) { samples_.push_back(aos); }
  void Add(const Sample& s) { samples_.push_back(s); }
  void Add(const std::vector<Sample>& s) { samples_.insert(samples_.end(), s.begin(), s.end()); }

  Pass Close(Probe& probe, const Sample& los, const StepRule& rule) {
    const ForPurpose forTop(probe, Probe::kTop);
    // A summit of the samples no higher above the horizon than twice the most the
    // model's rounding moves the elevation is the staircase's, not a pass's.
    const double jitter = rule.jitter / kDegree;
    // The search of the top compares no instants that may share one value of the orbit
    // count, nor instants so close that near a flat top the staircase outweighs the
    // course; a smooth orbit it follows down to the resolution.
    const double coarse = rule.rounds ? std::max(2.0 / 86400.0, 3.0 * rule.countStep) : kResolution;
    Add(los);
    std::sort(samples_.begin(), samples_.end(), [](const Sample& x, const Sample& y) { return x.t < y.t; });
    // The summits: samples standing at least as high as the nearest samples a second
    // before and after them (closer ones, taken at the edges, say little about the shape
    // of the top), or at an end of the pass. Each is refined, the three highest first;
    // the highest instant found wins.
    constexpr double kApart = 1.0 / 86400.0;
    constexpr std::size_t kMostSummits = 3;
    struct Summit {
      std::size_t below, at, above;
    };
    std::vector<Summit> summits;
    std::size_t top = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      if (samples_[i].el > samples_[top].el) top = i;
      std::size_t below = i, above = i;
      while (below > 0 && samples_[i].t - samples_[below].t < kApart) --below;
      while (above + 1 < samples_.size() && samples_[above].t - samples_[i].t < kApart) ++above;
      if (samples_[i].el >= samples_[below].el && samples_[i].el >= samples_[above].el)
        summits.push_back({below, i, above});
    }
    std::sort(summits.begin(), summits.end(),
              [&](const Summit& x, const Summit& y) { return samples_[x.at].el > samples_[y.at].el; });
    Sample best = samples_[top];
    std::size_t refined = 0;
    for (const Summit& summit : summits) {
      if (refined == kMostSummits) break;
      if (summit.at != top && !(samples_[summit.at].el > static_cast<float>(2.0 * jitter))) continue;
      // One summit a stretch: the samples within a second of each other share it.
      if (refined > 0 && summit.at != top && std::fabs(samples_[summit.at].t - samples_[top].t) < kApart) continue;
      ++refined;
      const Sample& at = samples_[summit.at];
      // The orbit count holds its value for a unit of its last place, the orbit number
      // standing for its size.
      const double stair = rule.rounds ? Ulp(std::fabs(at.orbit) + 0.5f) / (rule.meanMotion / kTwoPi) : 0.0;
      const Sample found = RefineSummit(probe, samples_[summit.below], at, samples_[summit.above], coarse, stair);
      if (found.el > best.el) best = found;
    }
    Pass pass;
    pass.aos = pass.firstUp = aos_.t;
    pass.aosAzimuth = aos_.azimuth();
    pass.aosOrbit = probe.propagator().OrbitOf(aos_);
    pass.tca = best.t;
    pass.tcaAzimuth = best.azimuth();
    pass.maxElevation = best.el;
    pass.los = pass.lastUp = los.t;
    pass.losAzimuth = los.azimuth();
    pass.inProgress = inProgress_;
    return pass;
  }

  bool inProgress() const { return inProgress_; }

 private:
  Sample aos_;
  bool inProgress_;
  std::vector<Sample> samples_;
};

void CountEvaluations(const Probe& probe, SearchResult& result) {
  result.evaluations = probe.evaluations;
  result.evaluationsFor = {probe.evaluationsFor[Probe::kStepping], probe.evaluationsFor[Probe::kSteppingUp],
                           probe.evaluationsFor[Probe::kEdges],    probe.evaluationsFor[Probe::kBeyond],
                           probe.evaluationsFor[Probe::kTop],      probe.evaluationsFor[Probe::kCourse]};
}

// Moves the rises and sets of a propagator that rounds to the course's crossings, where
// the course gives one near the outermost instant up, between the span's start and the
// highest point, and apart from the passes either side. A pass under way at the start
// keeps its AOS, one still up where the search ended its LOS (`stillUp`).
void FollowCourse(Probe& probe, std::vector<Pass>& passes, double start, bool stillUp) {
  const ForPurpose forCourse(probe, Probe::kCourse);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    Pass& p = passes[i];
    if (!p.inProgress) {
      const double stair = probe.propagator().StairAt(p.firstUp);
      const double t = stair > 0 ? CourseCrossing(probe, p.firstUp, stair) : NAN;
      if (t > start && t <= p.tca && (i == 0 || t > passes[i - 1].los)) {
        const Sample s = probe.At(t);
        p.aos = t;
        p.aosAzimuth = s.azimuth();
        p.aosOrbit = probe.propagator().OrbitOf(s);
      }
    }
    if (i + 1 == passes.size() && stillUp) break;
    const double stair = probe.propagator().StairAt(p.lastUp);
    const double t = stair > 0 ? CourseCrossing(probe, p.lastUp, stair) : NAN;
    if (t >= p.tca && (i + 1 == passes.size() || t < passes[i + 1].firstUp)) {
      p.los = t;
      p.losAzimuth = probe.At(t).azimuth();
    }
  }
}

}  // namespace

LookAngles Evaluate(orbit::OrbitModel& model, orbit::Satellite& sat, double t) {
  const orbit::SecularState secular = model.UpdateSecular(sat, t);
  const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t);
  return {look.Elevation, look.Azimuth, secular.OrbitNumber};
}

SearchResult FindPasses(orbit::OrbitModel& model, const orbit::Satellite& sat, double start, double end) {
  model.LookupYearAngle(sat.EpochYear);
  ModelPropagator propagator(model, sat);
  return FindPasses(propagator, start, end);
}

SearchResult FindPasses(Propagator& propagator, double start, double end) {
  Probe probe(propagator);
  const double last = end + kLosOverrun;
  // The rule is sized for a stretch at a time: the orbit count's and the sidereal
  // angle's rounding, and so the steps, grow over a long span.
  double stretchEnd = std::min(start + kStretch, last);
  StepRule rule = MakeStepRule(probe, start, std::min(stretchEnd + kLongestStep, last));

  SearchResult result;
  Sample cur = probe.At(start);
  Reach reach = probe.ReachNow(rule);
  result.startAzimuth = cur.azimuth();
  result.startElevation = cur.el;
  std::vector<Sample> edgeSamples;
  double lastStep = 0, lastMargin = 0;  // the step before, on the same side of the horizon
  std::vector<PassBuilder> open;  // the pass under way, if any (at most one)
  std::vector<PassBuilder> closed;  // the pass closed last, while the next may yet meet it
  bool stillUp = false;  // the last pass was still up where the search ended
  if (cur.up()) open.emplace_back(cur, true);

  for (;;) {
    if (open.empty() && cur.t >= end) break;
    if (!open.empty() && open.front().inProgress() && cur.t >= end) {
      result.visibility = Visibility::AlwaysUp;
      CountEvaluations(probe, result);
      return result;
    }
    if (!open.empty() && cur.t >= last) {  // still up: the pass ends where the search does
      result.passes.push_back(open.front().Close(probe, cur, rule));
      open.clear();
      stillUp = true;
      break;
    }
    const ForPurpose forSteps(probe, cur.up() ? Probe::kSteppingUp : Probe::kStepping);
    if (cur.t >= stretchEnd && stretchEnd < last) {
      stretchEnd = std::min(cur.t + kStretch, last);
      rule = MakeStepRule(probe, cur.t, std::min(stretchEnd + kLongestStep, last));
      cur = probe.At(cur.t);  // the rule's facts moved the propagator on: the sample anew
      reach = probe.ReachNow(rule);
    }
    const double step = rule.Step(cur, reach, lastStep, lastMargin);
    double next = cur.t + step;
    if (open.empty()) next = std::min(next, end);
    Sample s;
    Reach sReach;
    // Below the horizon and near it, a longer step than the bound is taken where the
    // samples at both its ends show that no pass fits between them.
    // Nearing the horizon on a low orbit, a step a little past where the margin's course
    // meets it: up there, the rise lies between.
    const bool below = !cur.up() && lastStep > 0 && reach.plane == 0;
    const double approach = below ? (lastMargin - reach.margin) / lastStep : 0;
    const double aimed = below ? rule.Aimed(reach.margin, approach, step) : 0;
    const double hopeful = below && aimed == 0 ? rule.Hopeful(reach.margin, approach, step) : 0;
    bool taken = false;
    if (aimed > 0 && cur.t + aimed < end) {
      s = probe.At(cur.t + aimed);
      sReach = probe.ReachNow(rule);
      taken = s.up() || rule.NoPassBetween(reach.meanAnomaly, aimed, reach.margin, sReach.margin);
    } else if (hopeful > 0 && cur.t + hopeful < end) {
      s = probe.At(cur.t + hopeful);
      sReach = probe.ReachNow(rule);
      taken = !s.up() && rule.NoPassBetween(reach.meanAnomaly, hopeful, reach.margin, sReach.margin);
    }
    if (!taken) {
      s = probe.At(next);
      sReach = probe.ReachNow(rule);
    }
    if (s.up() == cur.up()) {
      if (!open.empty()) open.front().Add(s);
      lastStep = s.t - cur.t;
      lastMargin = reach.margin;
      cur = s;
      reach = sReach;
      continue;
    }
    lastStep = 0;
    edgeSamples.clear();
    Sample a = cur, b = s;
    {
      const ForPurpose forEdges(probe, Probe::kEdges);
      Narrow(probe, rule, a, reach.margin, b, sReach.margin, edgeSamples);
      Bisect(probe, a, b, edgeSamples);
    }
    const ForPurpose forBeyond(probe, Probe::kBeyond);
    if (open.empty()) {  // a rise: b is the first instant found up
      Sample aos = b;
      if (a.t > start && rule.rounds) WidenEdge(probe, aos, a, -1, rule.look, edgeSamples);
      if (!closed.empty() && aos.t <= result.passes.back().lastUp + kResolution) {
        // It meets the pass before, whose set was a dip of the staircase: that pass
        // goes on.
        result.passes.pop_back();
        open.push_back(std::move(closed.front()));
        open.front().Add(aos);
      } else {
        open.emplace_back(aos, false);
      }
      closed.clear();
      open.front().Add(edgeSamples);
      open.front().Add(s);
    } else {  // a set: a is the last instant found up
      Sample los = a;
      if (rule.rounds) WidenEdge(probe, los, b, +1, rule.look, edgeSamples);
      open.front().Add(edgeSamples);
      result.passes.push_back(open.front().Close(probe, los, rule));
      closed.clear();
      closed.push_back(std::move(open.front()));
      open.clear();
    }
    cur = s;  // the search goes on from the sample beyond the edge
    reach = sReach;
  }
  if (rule.rounds) FollowCourse(probe, result.passes, start, stillUp);
  result.visibility = result.passes.empty() ? Visibility::NeverRises : Visibility::Passes;
  CountEvaluations(probe, result);
  return result;
}

}  // namespace pass_search
