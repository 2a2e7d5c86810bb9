// The pass search: the orbit model over the 20 sample satellites (data/amateur-sample.tle,
// imported as the first run imports it) for ten days and for a year, and SGP4 over the
// 96 amateur sets of 25 November 2026 (tests/orbit/data/) for ten days, on one core and
// on all, beside a coarse-step search in the manner of libpredict's predict_next_aos and
// predict_next_los (bench/coarse_step_search.h) and a scan at one-second steps. Counters:
// passes, evaluations of the orbit, evaluations per pass (and by what they were for:
// stepping below and above the horizon, edges, beyond the edges, the top). Measure in a
// Release build on one core:
//   taskset -c 2 build-release/bin/bench_passes --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench/coarse_step_search.h"
#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "file_read/file_read.h"
#include "files/element_file.h"
#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "pass_search/sgp4_propagator.h"

namespace {

constexpr double kStart = 335.0;            // 1 December 2026 0h, on the count of 2026
constexpr double kDecember1 = 2461375.5;    // the same instant, Julian date
constexpr double kDays = 10.0;
const pass_search::GeodeticStation kGreenwich{51.5, 0.0, 45.0};

std::vector<elements::PublishedSet> SetsOf(const std::string& relative) {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/" + relative;
  return elements::ReadElementText(file_read::ReadWholeFile(path).bytes, path).sets;
}

std::vector<orbit::Satellite> SampleSatellites() {
  std::vector<orbit::Satellite> sats;
  int slot = 0;
  for (const elements::PublishedSet& set : SetsOf("data/amateur-sample.tle")) {
    const std::string name = elements::RecordName(set);
    const files::Result<files::RawRecord> raw = files::EncodeElementRecord(elements::ToRecord(set, name, 145.8f));
    sats.push_back(files::ToSatellite(files::ListedSatellite{++slot, name, files::DecodeElementRecord(*raw)}));
  }
  return sats;
}

std::vector<pass_search::Sgp4Satellite> AmateurSets() {
  std::vector<pass_search::Sgp4Satellite> sats;
  for (const elements::PublishedSet& set : SetsOf("tests/orbit/data/celestrak-amateur-2026-11-25.txt"))
    sats.push_back({elements::Sgp4ElementsOf(set), set.revolution, set.meanMotion, set.meanMotionDot});
  return sats;
}

orbit::OrbitModel Greenwich() {
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(51.5f, 0.0f, 45.0);
  model.BuildYearTable();
  return model;
}

// The counters of a run of searches.
struct Tally {
  std::size_t passes = 0;
  pass_search::SearchResult::Evaluations by;
  long evaluations = 0;
  void Add(const pass_search::SearchResult& found) {
    passes += found.passes.size();
    evaluations += found.evaluations;
    by.stepping += found.evaluationsFor.stepping;
    by.steppingUp += found.evaluationsFor.steppingUp;
    by.edges += found.evaluationsFor.edges;
    by.beyond += found.evaluationsFor.beyond;
    by.top += found.evaluationsFor.top;
    by.course += found.evaluationsFor.course;
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max<std::size_t>(passes, 1));
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["per_pass"] = static_cast<double>(evaluations) / n;
    state.counters["stepping"] = static_cast<double>(by.stepping) / n;
    state.counters["stepping_up"] = static_cast<double>(by.steppingUp) / n;
    state.counters["edges"] = static_cast<double>(by.edges) / n;
    state.counters["beyond"] = static_cast<double>(by.beyond) / n;
    state.counters["top"] = static_cast<double>(by.top) / n;
    state.counters["course"] = static_cast<double>(by.course) / n;
  }
};

// The orbit model: the 20 sample sets, ten days.
void BM_PassSearch(benchmark::State& state) {
  const std::vector<orbit::Satellite> sats = SampleSatellites();
  orbit::OrbitModel model = Greenwich();
  Tally tally;
  for (auto _ : state) {
    tally = Tally();
    for (const orbit::Satellite& sat : sats) tally.Add(pass_search::FindPasses(model, sat, kStart, kStart + kDays));
    benchmark::DoNotOptimize(tally.passes);
  }
  state.counters["satellites"] = static_cast<double>(sats.size());
  tally.Report(state);
}
BENCHMARK(BM_PassSearch)->Unit(benchmark::kMillisecond);

// The orbit model over a year: in one call (state.range(0) == 365) or in calls of ten
// days; the step rule is sized for each stretch, so both take about as many evaluations.
void BM_PassSearchYear(benchmark::State& state) {
  const std::vector<orbit::Satellite> sats = SampleSatellites();
  orbit::OrbitModel model = Greenwich();
  const double call = static_cast<double>(state.range(0));
  Tally tally;
  for (auto _ : state) {
    tally = Tally();
    for (const orbit::Satellite& sat : sats)
      for (double from = 0; from < 365.0; from += call)
        tally.Add(pass_search::FindPasses(model, sat, kStart + from, kStart + std::min(from + call, 365.0)));
    benchmark::DoNotOptimize(tally.passes);
  }
  tally.Report(state);
}
BENCHMARK(BM_PassSearchYear)->Arg(365)->Arg(10)->Unit(benchmark::kMillisecond);

// SGP4: the 96 amateur sets, ten days, on one thread.
void BM_Sgp4PassSearch(benchmark::State& state) {
  const std::vector<pass_search::Sgp4Satellite> sats = AmateurSets();
  Tally tally;
  for (auto _ : state) {
    tally = Tally();
    for (const pass_search::Sgp4Satellite& sat : sats) {
      pass_search::Sgp4Propagator propagator(sat, kGreenwich, kDecember1);
      tally.Add(pass_search::FindPasses(propagator, 0.0, kDays));
    }
    benchmark::DoNotOptimize(tally.passes);
  }
  state.counters["satellites"] = static_cast<double>(sats.size());
  tally.Report(state);
}
BENCHMARK(BM_Sgp4PassSearch)->Unit(benchmark::kMillisecond);

// The same on all the cores there are, one satellite to a thread at a time.
void BM_Sgp4PassSearchAllCores(benchmark::State& state) {
  const std::vector<pass_search::Sgp4Satellite> sats = AmateurSets();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::size_t> passes(sats.size());
  for (auto _ : state) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
      pool.emplace_back([&] {
        for (std::size_t i = next++; i < sats.size(); i = next++) {
          pass_search::Sgp4Propagator propagator(sats[i], kGreenwich, kDecember1);
          passes[i] = pass_search::FindPasses(propagator, 0.0, kDays).passes.size();
        }
      });
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(passes.data());
  }
  std::size_t total = 0;
  for (std::size_t n : passes) total += n;
  state.counters["threads"] = threads;
  state.counters["passes"] = static_cast<double>(total);
}
BENCHMARK(BM_Sgp4PassSearchAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The coarse-step search of AOS and LOS alone (no highest point) over the same sets.
void BM_Sgp4CoarseStepSearch(benchmark::State& state) {
  const std::vector<pass_search::Sgp4Satellite> sats = AmateurSets();
  std::size_t passes = 0;
  long evaluations = 0;
  for (auto _ : state) {
    passes = 0;
    evaluations = 0;
    for (const pass_search::Sgp4Satellite& sat : sats) {
      pass_search::Sgp4Propagator propagator(sat, kGreenwich, kDecember1);
      const bench::CoarseStepResult found = bench::CoarseStepPasses(propagator, 0.0, kDays);
      passes += found.passes.size();
      evaluations += found.evaluations;
    }
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["evaluations"] = static_cast<double>(evaluations);
  state.counters["per_pass"] = static_cast<double>(evaluations) / static_cast<double>(std::max<std::size_t>(passes, 1));
}
BENCHMARK(BM_Sgp4CoarseStepSearch)->Unit(benchmark::kMillisecond);

// Every second of the same span, counting the passes: what a list from a one-second
// scan costs, without any refinement.
void BM_Sgp4SecondScan(benchmark::State& state) {
  const std::vector<pass_search::Sgp4Satellite> sats = AmateurSets();
  const long steps = static_cast<long>(kDays * 86400.0);
  std::size_t passes = 0;
  for (auto _ : state) {
    passes = 0;
    for (const pass_search::Sgp4Satellite& sat : sats) {
      pass_search::Sgp4Propagator propagator(sat, kGreenwich, kDecember1);
      bool up = propagator.At(0.0).up();
      for (long k = 1; k <= steps; ++k) {
        const bool now = propagator.At(static_cast<double>(k) / 86400.0).up();
        passes += now && !up;
        up = now;
      }
    }
    benchmark::DoNotOptimize(passes);
  }
  const double evaluations = static_cast<double>(sats.size()) * static_cast<double>(steps + 1);
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["evaluations"] = evaluations;
  state.counters["per_pass"] = evaluations / static_cast<double>(std::max<std::size_t>(passes, 1));
}
BENCHMARK(BM_Sgp4SecondScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// The orbit model's span evaluated every minute, counting the minutes above the
// horizon: what a pass list from a one-minute prediction table costs.
void BM_MinuteScan(benchmark::State& state) {
  std::vector<orbit::Satellite> sats = SampleSatellites();
  orbit::OrbitModel model = Greenwich();
  long up = 0;
  const long steps = static_cast<long>(kDays * 1440.0);
  for (auto _ : state) {
    up = 0;
    for (orbit::Satellite& sat : sats) {
      model.LookupYearAngle(sat.EpochYear);
      for (long k = 0; k <= steps; ++k) {
        const pass_search::LookAngles look =
            pass_search::Evaluate(model, sat, kStart + static_cast<double>(k) / 1440.0);
        up += look.elevation >= 0.0f;
      }
    }
    benchmark::DoNotOptimize(up);
  }
  state.counters["minutes_up"] = static_cast<double>(up);
  state.counters["evaluations"] = static_cast<double>(sats.size() * static_cast<std::size_t>(steps + 1));
}
BENCHMARK(BM_MinuteScan)->Unit(benchmark::kMillisecond);

}  // namespace
