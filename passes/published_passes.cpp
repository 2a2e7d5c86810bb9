// The pass list of published element sets, propagated by SGP4.
#include <cmath>
#include <utility>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "pass_search/sgp4_propagator.h"
#include "passes/parallel.h"
#include "passes/pass_list.h"
#include "passes/satellite_passes.h"
#include "passes/sgp4_inputs.h"
#include "sky/sky.h"

namespace passes {

// Each set is searched on its own with its own propagator, and the results are merged into one
// list ordered by AOS. A set that SGP4 cannot propagate is reported as left out and does not stop
// the others.
PassList ListPasses(const Station& station, const std::vector<elements::PublishedSet>& sets, UnixTime from,
                    double days, const ListChoice& choice) {
  const SunStation sunStation{station.lat, station.westLong};
  const pass_search::GeodeticStation geodetic = GeodeticOf(station);
  const double julianDateAtFrom = sky::JulianDateOfUnix(static_cast<double>(from));
  // One slot per set, sized beforehand: each task writes only lists[i], so no lock is needed and
  // the merge order does not depend on which task ends first.
  std::vector<SatelliteList> lists(sets.size());
  ParallelFor(sets.size(), std::max(1u, choice.jobs), [&](std::size_t i, unsigned) {
    const elements::PublishedSet& set = sets[i];
    const std::string name = elements::RecordName(set);
    // Days from the list's start.
    pass_search::Sgp4Propagator propagator(Sgp4Of(set), geodetic, julianDateAtFrom);
    const auto leftOut = [&](sgp4::Error error) {
      LeftOutSet out;
      out.satellite = name;
      out.why = LeftOutSet::Why::NoSgp4Orbit;
      out.sgp4Error = error;
      lists[i].leftOut.push_back(out);
    };
    propagator.At(0.0);
    propagator.At(days);
    // Trying both ends of the span first spares a failing set the search.
    if (propagator.error() != sgp4::Error::kNone) return leftOut(propagator.error());
    const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, days);
    // The search evaluates instants between the ends, so an error can still turn up; whatever
    // passes were found are then dropped.
    if (propagator.error() != sgp4::Error::kNone) return leftOut(propagator.error());
    const LookAt look = [&](double t) { return PublishedLook(propagator, t); };
    // The revolution number steps at the ascending node, as the propagator counts orbits.
    const RevolutionAt revolution = [&](double t) { return static_cast<long>(propagator.OrbitNumber(t)); };
    // The start is 0.0 because t counts days from `from`: t = 0.25 is from + 21600 seconds. For a
    // pass in progress ListFound looks back before the start, so `look` is also called with
    // negative t.
    lists[i] = ListFound(name, found, 0.0, from, days, choice, sunStation, look, revolution);
  });
  return MergeLists(from, days, choice, std::move(lists));
}

}  // namespace passes
