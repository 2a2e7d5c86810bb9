#include "passes/pass_list.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "passes/parallel.h"
#include "passes/revolution.h"
#include "passes/satellite_passes.h"
#include "passes/sky_track.h"

namespace passes {
namespace {

// A set whose model is finite over the span may still describe no orbit there: a decay
// that takes the mean motion to 0 or below runs the satellite backwards, a perigee
// below the Earth's surface takes it through the Earth (and one near the Earth's centre
// makes the satellite so fast there that the search would step for minutes), and one
// so far out that its distance is no number is up or down by chance. The perigee and
// the distance are taken at the start: a set that decays into the Earth later still has
// its passes before.
std::optional<LeftOutSet> NoOrbitIn(orbit::OrbitModel& model, orbit::Satellite sat, double from, double to) {
  LeftOutSet out;
  out.satellite = sat.SatName;
  out.why = LeftOutSet::Why::NoOrbitInSpan;
  for (const double t : {to, from}) {
    const orbit::SecularState secular = model.UpdateSecular(sat, t);
    if (!(sat.CurrentMeanMotion > 0.0)) return out;
    if (t != from) continue;
    if (!(sat.SemiMajorAxis * (1.0f - sat.Eccentricity) >= orbit::EarthRadius)) {
      out.noOrbit = LeftOutSet::NoOrbit::BelowTheSurface;
      return out;
    }
    if (!model.ComputeLookAngles(sat, secular, t).Finite()) {
      out.why = LeftOutSet::Why::NotFiniteInSpan;
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace

float InquiryYearOf(UnixTime instant) { return static_cast<float>((format::UtcParts(instant).tm_year + 1900) % 100); }

// The day is widened to double before the time of day is added: a float near day 300 has steps of
// about 2.6 seconds. At 18:00:00 the part added is 64800 / 86400 = 0.75.
double DayNumberOf(UnixTime instant, float epochYear) {
  const std::tm t = format::UtcParts(instant);
  const float year = static_cast<float>((t.tm_year + 1900) % 100);
  const float day = orbit::DayOfYear(year, static_cast<float>(t.tm_mon + 1), static_cast<float>(t.tm_mday));
  const double seconds = t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
  return orbit::AlignToEpochYear(static_cast<double>(day) + seconds / 86400.0, year, epochYear);
}

PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, float minElevation, const sky::Horizon& horizon) {
  ListChoice choice;
  choice.minElevation = minElevation;
  choice.horizon = horizon;
  return ListPasses(station, satellites, from, days, choice);
}

PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, const ListChoice& choice) {
  const SunStation sunStation{station.lat, station.westLong};
  orbit::OrbitModel prepared;
  prepared.station = orbit::SetupStationPredictor(station.lat, station.westLong, station.height);
  prepared.BuildYearTable();
  const float inquiryYear = InquiryYearOf(from);
  const int startYear = format::UtcParts(from).tm_year + 1900;
  // A model for each thread: an evaluation changes the model's results.
  const unsigned threads = std::max(1u, choice.jobs);
  std::vector<orbit::OrbitModel> models(std::min<std::size_t>(threads, std::max<std::size_t>(satellites.size(), 1)),
                                        prepared);
  std::vector<SatelliteList> lists(satellites.size());
  ParallelFor(satellites.size(), threads, [&](std::size_t i, unsigned worker) {
    const orbit::Satellite& sat = satellites[i];
    orbit::OrbitModel& model = models[worker];
    SatelliteList& result = lists[i];
    if (!orbit::CanEvaluate(sat)) {
      result.leftOut.push_back({sat.SatName, LeftOutSet::Why::CannotEvaluate, 0, startYear});
      return;
    }
    if (sat.EpochYear != inquiryYear && sat.EpochYear != inquiryYear - 1.0f) {
      result.leftOut.push_back({sat.SatName, LeftOutSet::Why::EpochYear, orbit::FullYear(sat.EpochYear), startYear});
      return;
    }
    const double start = DayNumberOf(from, sat.EpochYear);
    if (!model.SecularFiniteOver(sat, start, start + days)) {
      result.leftOut.push_back({sat.SatName, LeftOutSet::Why::NotFiniteInSpan, 0, startYear});
      return;
    }
    if (std::optional<LeftOutSet> noOrbit = NoOrbitIn(model, sat, start, start + days)) {
      noOrbit->startYear = startYear;
      result.leftOut.push_back(*noOrbit);
      return;
    }
    const pass_search::SearchResult found = pass_search::FindPasses(model, sat, start, start + days);
    orbit::Satellite evaluated = sat;
    const LookAt look = [&](double t) { return ModelLook(model, evaluated, t); };
    RevolutionCount revolutions(model, sat);
    const RevolutionAt revolution = [&](double t) { return revolutions.At(t); };
    result = ListFound(sat.SatName, found, start, from, days, choice, sunStation, look, revolution);
  });
  return MergeLists(from, days, choice, std::move(lists));
}

void MarkDecaying(PassList& list, const std::vector<DecayingSet>& decaying) {
  auto isDecaying = [&](const std::string& name) {
    return std::any_of(decaying.begin(), decaying.end(), [&](const DecayingSet& d) { return d.satellite == name; });
  };
  for (ListedPass& p : list.passes) p.decaysFast = isDecaying(p.satellite);
  for (const DecayingSet& d : decaying) {
    const bool listed = std::any_of(list.passes.begin(), list.passes.end(),
                                    [&](const ListedPass& p) { return p.satellite == d.satellite; }) ||
                        std::any_of(list.steady.begin(), list.steady.end(),
                                    [&](const SteadySatellite& s) { return s.satellite == d.satellite; });
    if (listed) list.decaying.push_back(d);
  }
}

}  // namespace passes
