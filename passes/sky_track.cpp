/*
 * Evaluates the orbit model at one instant, and cuts a stretch of time into the spans in which a
 * condition holds. Both span searches walk from `begin` to `end`, compare each sample with the one
 * before, and hand each change to a bisection; they differ in how the next sample is chosen. A
 * condition that changes and changes back between two samples goes unnoticed.
 */
#include "passes/sky_track.h"

#include <algorithm>
#include <cmath>

#include "pass_search/pass_search.h"

namespace passes {

Look ModelLook(orbit::OrbitModel& model, orbit::Satellite& sat, double t) {
  const orbit::SecularState secular = model.UpdateSecular(sat, t);
  const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t);
  return {look.Elevation, look.Azimuth, secular.OrbitNumber,
          {static_cast<double>(look.InertialX), static_cast<double>(look.InertialY),
           static_cast<double>(look.InertialZ)},
          static_cast<double>(look.Range)};
}

namespace {

// The edge between `in` (holds) and `out` (does not), to the search's resolution: the
// instant nearest the edge on the side where it holds.
double Edge(double in, double out, const std::function<bool(double)>& holds) {
  // `in` moves only to instants where the condition held, so the result lies inside the span. `in`
  // may be the later of the two, as it is for a span's opening edge.
  while (std::fabs(out - in) > pass_search::kResolution) {
    const double mid = (in + out) / 2;
    if (holds(mid))
      in = mid;
    else
      out = mid;
  }
  return in;
}

}  // namespace

std::vector<Span> SpansWhere(double begin, double end, const std::function<bool(double)>& holds, double sample) {
  std::vector<Span> spans;
  if (!(end >= begin) || !(sample > 0)) return spans;
  const long steps = std::max(1L, static_cast<long>(std::ceil((end - begin) / sample)));
  double before = begin;
  bool wasIn = holds(begin);
  double spanBegin = begin;
  for (long i = 1; i <= steps; ++i) {
    // The steps are stretched evenly over the whole: 2.5 s at a 1 s sample gives 3 steps of about
    // 0.83 s. The last sample is `end` itself, free of rounding.
    const double t = i == steps ? end : begin + static_cast<double>(i) * (end - begin) / static_cast<double>(steps);
    const bool in = holds(t);
    if (in && !wasIn) spanBegin = Edge(t, before, holds);
    if (!in && wasIn) spans.push_back({spanBegin, Edge(before, t, holds)});
    wasIn = in;
    before = t;
  }
  if (wasIn) spans.push_back({spanBegin, end});
  return spans;
}

std::vector<Span> SpansWhere(double begin, double end, const std::function<Verdict(double)>& verdict,
                             double sample) {
  std::vector<Span> spans;
  if (!(end >= begin) || !(sample > 0)) return spans;
  const auto holds = [&](double t) { return verdict(t).holds; };
  double before = begin;
  Verdict last = verdict(begin);
  double spanBegin = begin;
  while (before < end) {
    // With a 20 s sample, a verdict sure for 50 s puts the next sample 50 s on, while a negative
    // `sure` falls back to 20 s. Bisection then asks about earlier instants, so `verdict` must
    // accept times out of order.
    const double t = std::min(end, before + std::max(sample, last.sure));
    const Verdict now = verdict(t);
    if (now.holds && !last.holds) spanBegin = Edge(t, before, holds);
    if (!now.holds && last.holds) spans.push_back({spanBegin, Edge(before, t, holds)});
    last = now;
    before = t;
  }
  if (last.holds) spans.push_back({spanBegin, end});
  return spans;
}

}  // namespace passes
