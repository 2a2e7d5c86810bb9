// The pass search over the sample satellites (data/amateur-sample.tle, imported as the
// first run imports it) for ten days, beside a plain scan of the same span in steps of
// one minute. Measure in a Release build on one core:
//   taskset -c 2 build-release/bin/bench_passes --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "file_read/file_read.h"
#include "files/element_file.h"
#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"

namespace {

constexpr double kStart = 335.0;  // 1 December 2026 0h, on the count of 2026
constexpr double kDays = 10.0;

std::vector<orbit::Satellite> SampleSatellites() {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/data/amateur-sample.tle";
  std::vector<orbit::Satellite> sats;
  int slot = 0;
  for (const elements::PublishedSet& set :
       elements::ReadTleText(file_read::ReadWholeFile(path).bytes, path).sets) {
    const std::string name = elements::RecordName(set);
    const files::Result<files::RawRecord> raw =
        files::EncodeElementRecord(elements::ToRecord(set, name, 145.8f));
    sats.push_back(files::ToSatellite(files::ListedSatellite{++slot, name, files::DecodeElementRecord(*raw)}));
  }
  return sats;
}

orbit::OrbitModel Greenwich() {
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(51.5f, 0.0f, 45.0);
  model.BuildYearTable();
  return model;
}

void BM_PassSearch(benchmark::State& state) {
  const std::vector<orbit::Satellite> sats = SampleSatellites();
  orbit::OrbitModel model = Greenwich();
  std::size_t passes = 0;
  long evaluations = 0;
  for (auto _ : state) {
    passes = 0;
    evaluations = 0;
    for (const orbit::Satellite& sat : sats) {
      const pass_search::SearchResult found = pass_search::FindPasses(model, sat, kStart, kStart + kDays);
      passes += found.passes.size();
      evaluations += found.evaluations;
    }
    benchmark::DoNotOptimize(passes);
  }
  state.counters["satellites"] = static_cast<double>(sats.size());
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_PassSearch)->Unit(benchmark::kMillisecond);

// The same span evaluated every minute, counting the minutes above the horizon: what a
// pass list from a one-minute prediction table costs, without any refinement.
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
