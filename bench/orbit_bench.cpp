// One evaluation of the orbit model (secular update, then look angles) for a
// low-orbit satellite, as the predictor's table loop and the tracker's refresh do it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sample_satellites.h"
#include "orbit/orbit_model.h"
#include "orbit/satellite.h"

namespace {

using bench::Iss;

orbit::OrbitModel StationModel() {
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(52.2f, 0.1f, 30.0);
  model.BuildYearTable();
  model.LookupYearAngle(26.0f);
  return model;
}

// The predictor's loop: one satellite stepped through time, range rate included.
// The argument is the step in minutes.
void BM_EvaluatePredictor(benchmark::State& state) {
  orbit::OrbitModel model = StationModel();
  orbit::Satellite sat = Iss();
  const double step = orbit::PredictorTimeStep(static_cast<float>(state.range(0)));
  double t = sat.EpochDay;
  orbit::RangeRateMemory rangeRate;
  for (auto _ : state) {
    const orbit::SecularState secular = model.UpdateSecular(sat, t);
    const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t, &rangeRate);
    benchmark::DoNotOptimize(look.Elevation);
    benchmark::DoNotOptimize(look.Azimuth);
    benchmark::DoNotOptimize(look.RangeRate);
    t += step;
    if (t > sat.EpochDay + 7.0) t = sat.EpochDay;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluatePredictor)->Arg(1)->Arg(60);

// The tracker's refresh: eight low satellites in turn, each at its own instant of a
// clock that moves on a second per round; no range rate.
void BM_EvaluateTracker(benchmark::State& state) {
  orbit::OrbitModel model = StationModel();
  std::vector<orbit::Satellite> sats;
  for (int i = 0; i < 8; ++i) {
    orbit::Satellite s = Iss();
    s.Inclination = 51.6318f + 6.0f * static_cast<float>(i);
    s.RAAN = 223.5847f + 40.0f * static_cast<float>(i);
    s.MeanMotion = 15.49581740 - 0.2 * i;
    sats.push_back(s);
  }
  double clock = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    orbit::Satellite& sat = sats[next];
    const double t = sat.EpochDay + clock;
    const orbit::SecularState secular = model.UpdateSecular(sat, t);
    const orbit::Evaluation look = model.ComputeLookAngles(sat, secular, t);
    benchmark::DoNotOptimize(look.Elevation);
    benchmark::DoNotOptimize(look.SubLong);
    if (++next == sats.size()) {
      next = 0;
      clock += 1.1574074E-5;
      if (clock > 7.0) clock = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateTracker);

}  // namespace
